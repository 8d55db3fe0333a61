#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

// An input mask for plain text fields: only characters that fit one of the masks get through, and
// the separators of the mask (the dots of a date) are written by the mask itself. Pure: it knows no
// widget, keeps no state between edits and never throws; MuskeyLineEdit binds it to a QLineEdit.
class MuskeyFormatter
{
public:
    // A text together with its cursor; a selection runs from anchor to cursor (equal: no selection).
    struct Value
    {
        QString text;
        int cursor = 0;
        int anchor = 0;

        Value() = default;
        Value(QString t, int c) : text(std::move(t)), cursor(c), anchor(c) {}
        Value(QString t, int c, int a) : text(std::move(t)), cursor(c), anchor(a) {}
        bool hasSelection() const { return cursor != anchor; }
        bool operator==(const Value &other) const = default;
    };

    using CharClass = std::function<bool(QChar)>;
    using Transform = std::function<QChar(QChar)>;

    // masks: tried shortest first. wildcards: a mask character that stands for one character of a
    // class. separators: characters the mask writes itself and the user may type or leave out.
    // transforms: applied to a typed character before it is written at that mask character.
    // Input longer than the longest mask is refused; literal mask characters are never filled in.
    MuskeyFormatter(QList<QString> masks, QHash<QChar, CharClass> wildcards, QString separators,
                    QHash<QChar, Transform> transforms = {});

    // DD.MM.YYYY: digits only, the dots come by themselves.
    static MuskeyFormatter datumMaske();

    // The text and cursor to show after an edit turned oldValue into newValue.
    Value formatEditUpdate(const Value &oldValue, const Value &newValue) const noexcept;

    const QList<QString> &masks() const { return m_masks; }

private:
    bool isSeparator(QChar c) const { return m_separators.contains(c); }
    QString clean(const QString &text) const;
    int countNonSeparators(const QString &text, int upTo) const;
    bool fits(const QString &mask, const QString &cleanText) const;
    Value generalCase(const Value &oldValue, const Value &newValue) const;
    Value separatorTyped(const Value &oldValue, const Value &newValue) const;

    QList<QString> m_masks;
    QHash<QChar, CharClass> m_wildcards;
    QString m_separators;
    QHash<QChar, Transform> m_transforms;
};
