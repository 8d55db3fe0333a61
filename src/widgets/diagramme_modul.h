#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// The program's module that draws the statistics' charts with Qt Charts. It is loaded when the
// statistics screen first opens, so that the program starts without Qt Charts. Built with the same
// compiler and Qt as the program, it takes Qt values.

#define VESTRA_DIAGRAMME_MODUL "libvestra_diagramme.so"
#define VESTRA_DIAGRAMME_FUNKTION "vestra_diagramme_bauen"

// What the charts show, as plain values: the paid hours per month by pay group (stacked), the
// previous year's paid hours per month (a line) and the paid hours per employer.
struct DiagrammDaten
{
    QStringList monate;      // axis labels ("Jan. 2024")
    QStringList monateLang;  // for tooltips ("Januar 2024")
    QStringList gruppen;
    QList<QColor> gruppenFarben;
    QList<QList<double>> gruppenWerte;  // [Gruppe][Monat]
    QString vorjahrName;
    QList<double> vorjahrWerte;  // [Monat]
    QStringList dienstgeber;
    QList<double> dienstgeberWerte;
    QString einheit;  // after each figure in a tooltip
    QString monatsTitel;
    QString dienstgeberTitel;
    // The theme.
    QColor text;
    QColor hintergrund;
    QColor gitter;
    QColor vorjahrFarbe;
    QColor dienstgeberFarbe;
    QFont schrift;
};

// Two charts one below the other in one widget (object names "monatsDiagramm" and
// "dienstgeberDiagramm"); tooltips show the exact figures. The caller owns the widget.
using VestraDiagrammeBauen = QWidget *(*)(const DiagrammDaten &daten, QWidget *parent);
