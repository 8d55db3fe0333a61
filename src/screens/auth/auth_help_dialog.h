#pragma once

#include <QDialog>
#include <QList>
#include <QPair>

// The help of the login and registration screens: a first line and labelled items.
class AuthHelpDialog : public QDialog
{
    Q_OBJECT
public:
    using Item = QPair<QString, QString>;  // label, text
    AuthHelpDialog(const QList<Item> &items, QWidget *parent = nullptr);

    static QList<Item> loginItems();
    static QList<Item> registerItems();
};
