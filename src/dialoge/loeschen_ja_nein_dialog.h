#pragma once

#include "dialoge/frage_dialog.h"

// The confirmation asked before a service or a master-data record is deleted: "Abbruch" beside
// "Löschen", with everything but "Löschen" counting as "Abbruch".
class LoeschenJaNeinDialog : public FrageDialog
{
    Q_OBJECT
public:
    LoeschenJaNeinDialog(const QString &title, const QString &content, QWidget *parent = nullptr);

    QPushButton *loeschenButton() const { return aktionButton(); }
};

// Shows the dialog modally; true only when "Löschen" was pressed. Also false when the parent
// closed while the dialog was open.
bool loeschenJaNeinDialog(QWidget *parent, const QString &title, const QString &content);
