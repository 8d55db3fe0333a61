/*
 * Fills the general question dialog with fixed texts for deleting; class and function draw on the
 * same three constants, so both offer the same buttons and style.
 */
#include "dialoge/loeschen_ja_nein_dialog.h"

namespace {
const QString kAbbruch = QStringLiteral("Abbruch");
const QString kLoeschen = QStringLiteral("Löschen");
const QString kRolle = QStringLiteral("destructive");
}  // namespace

LoeschenJaNeinDialog::LoeschenJaNeinDialog(const QString &title, const QString &content, QWidget *parent)
    : FrageDialog(title, content, kAbbruch, kLoeschen, kRolle, parent)
{
}

bool loeschenJaNeinDialog(QWidget *parent, const QString &title, const QString &content)
{
    return frageDialog(parent, title, content, kAbbruch, kLoeschen, kRolle);
}
