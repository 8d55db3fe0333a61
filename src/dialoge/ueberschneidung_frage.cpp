/*
 * Checks a service for collisions before it is saved and turns the finding into a question for the
 * user.
 */
#include "dialoge/ueberschneidung_frage.h"

#include "dialoge/frage_dialog.h"
#include "services/dienste/dienst_ueberschneidung.h"

bool ueberschneidungErlaubt(QWidget *parent, IDiensteRepository &repository, const Dienst &dienst)
{
    const DienstUeberschneidung::Ergebnis ergebnis = DienstUeberschneidung::pruefe(repository, dienst);
    // Nothing found: the caller may save, and no dialog appears.
    if (ergebnis.leer())
        return true;
    return frageDialog(parent, DienstUeberschneidung::frageTitel(ergebnis), DienstUeberschneidung::frageText(ergebnis),
                       DienstUeberschneidung::kAbbrechen, DienstUeberschneidung::kTrotzdemSpeichern,
                       QStringLiteral("save"));
}
