#pragma once

#include <QFrame>

// One account on the login screen: a tap (or Enter/Space) chooses its address.
class AccountCard : public QFrame
{
    Q_OBJECT
public:
    AccountCard(const QString &title, const QString &email, QWidget *parent = nullptr);
    QString email() const { return m_email; }

signals:
    void chosen(const QString &email);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_email;
};
