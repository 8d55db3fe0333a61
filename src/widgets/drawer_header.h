#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;

// The head of a navigation drawer on a tinted band: the account picture (70 x 70, round) at the
// left, optionally a smaller picture of other accounts (40 x 40) at the right, below them a name
// line and an e-mail line. Name and e-mail are shown as plain text and cut with an ellipsis when
// they are too long; the whole text stays in the tooltip and for screen readers.
class DrawerHeader : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kAccountPictureSize = 70;
    static constexpr int kOtherPictureSize = 40;

    DrawerHeader(const QPixmap &accountPicture, const QPixmap &otherPicture, const QString &name, const QString &email,
                 QWidget *parent = nullptr);

    QString name() const { return m_name; }
    QString email() const { return m_email; }
    QLabel *accountPictureLabel() const { return m_accountPicture; }
    QLabel *otherPictureLabel() const { return m_otherPicture; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void elide();

    QString m_name;
    QString m_email;
    QLabel *m_accountPicture;
    QLabel *m_otherPicture = nullptr;
    QLabel *m_nameLabel;
    QLabel *m_emailLabel;
};
