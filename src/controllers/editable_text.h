#pragma once

#include <QObject>
#include <QString>

// The text behind one editable field of the entry form (kilometres, remark). The field binds to
// it in both directions: typing calls setText, and a replacement by the controller reaches the
// field through changed(). A replacement always sets the whole text; a bound field then shows it
// with the cursor at the end and nothing selected (the holder keeps no selection of its own).
class EditableText : public QObject
{
    Q_OBJECT
public:
    explicit EditableText(QObject *parent = nullptr);

    const QString &text() const { return m_text; }
    // Replaces the whole text; emits changed() only when it differs.
    void setText(const QString &text);
    void clear() { setText(QString()); }

signals:
    void changed(const QString &text);

private:
    QString m_text;
};
