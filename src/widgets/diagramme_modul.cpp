// The module "libvestra_diagramme.so": the one place that links Qt Charts.

#include "widgets/diagramme_modul.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QWidget>
#include <algorithm>
#include <type_traits>

// C linkage keeps the symbol's name free of C++ mangling, and the visibility attribute exports it
// even when the module is built with hidden symbols.
extern "C" __attribute__((visibility("default"))) QWidget *vestra_diagramme_bauen(const DiagrammDaten &daten,
                                                                                  QWidget *parent);
// A C symbol name says nothing about parameters, so neither linker nor loader would notice a
// signature that differs from the function type in the header; this stops the build instead.
static_assert(std::is_same_v<decltype(&vestra_diagramme_bauen), VestraDiagrammeBauen>);

namespace {

// Two decimals in German notation whatever the system's locale: 1234.5 becomes "1.234,50".
QString zahl(double wert)
{
    return QLocale(QLocale::German, QLocale::Germany).toString(wert, 'f', 2);
}

// Qt Charts sends hovered with true on entering an element and false on leaving it; the second
// case takes the tooltip away.
void zeigeTipp(bool an, const QString &text)
{
    if (an)
        QToolTip::showText(QCursor::pos(), text);
    else
        QToolTip::hideText();
}

// The chart has no parent here. It must be handed to ansicht, whose QChartView takes ownership of
// it.
QChart *neuesDiagramm(const DiagrammDaten &d, const QString &titel)
{
    auto *chart = new QChart;
    chart->setTitle(titel);
    chart->setTitleBrush(d.text);
    QFont titelSchrift = d.schrift;
    titelSchrift.setBold(true);
    chart->setTitleFont(titelSchrift);
    chart->setBackgroundBrush(d.hintergrund);
    chart->setBackgroundRoundness(0);
    // Without animations the first painting already shows the bars at full height.
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setLabelColor(d.text);
    chart->legend()->setFont(d.schrift);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    return chart;
}

void achsenFarben(QAbstractAxis *achse, const DiagrammDaten &d)
{
    achse->setLabelsColor(d.text);
    achse->setLabelsFont(d.schrift);
    achse->setLinePenColor(d.gitter);
    achse->setGridLineColor(d.gitter);
}

QValueAxis *werteAchse(const DiagrammDaten &d, double hoechster)
{
    auto *achse = new QValueAxis;
    // A highest value of 100 gives 0 to 110, leaving room above the tallest bar. With no data or
    // only zeros the axis runs to 1, as a range of no length could not be drawn. applyNiceNumbers
    // below rounds the range set here, so it has to come later.
    achse->setRange(0, hoechster > 0 ? hoechster * 1.1 : 1.0);
    achse->setLabelFormat(QStringLiteral("%.0f"));
    achse->setTitleText(d.einheit);
    achse->setTitleBrush(d.text);
    achse->setTitleFont(d.schrift);
    achse->applyNiceNumbers();
    achsenFarben(achse, d);
    return achse;
}

QChartView *ansicht(QChart *chart, const QString &name, QWidget *parent)
{
    auto *view = new QChartView(chart, parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(260);
    view->setAccessibleName(chart->title());
    view->setFrameShape(QFrame::NoFrame);
    // The margin around the chart in the chart's own colour, also where the widget is drawn off
    // screen for a PDF.
    view->setBackgroundBrush(chart->backgroundBrush());
    return view;
}

// Stacks one bar set per group for each month and lays the previous year over it as a line with
// points. Bars and line need different horizontal axes but share the value axis, whose top is
// found from the stacked totals.
QChartView *monatsDiagramm(const DiagrammDaten &d, QWidget *parent)
{
    QChart *chart = neuesDiagramm(d, d.monatsTitel);
    auto *balken = new QStackedBarSeries;
    // The height of each month's whole stack, summed over the groups. Groups of 40 and 25 reach
    // 65, which neither value alone would show to the axis.
    QList<double> proMonat(d.monate.size(), 0.0);
    for (int g = 0; g < d.gruppen.size(); ++g) {
        auto *set = new QBarSet(d.gruppen.at(g));
        const QColor farbe = d.gruppenFarben.value(g, d.dienstgeberFarbe);
        set->setColor(farbe);
        set->setBorderColor(farbe);
        set->setLabelColor(d.text);
        const QList<double> werte = d.gruppenWerte.value(g);
        for (int m = 0; m < d.monate.size(); ++m) {
            // value() yields 0 where a group's list is too short, so every set has one entry per
            // month and stays aligned with the categories.
            set->append(werte.value(m));
            proMonat[m] += werte.value(m);
        }
        const QString gruppe = d.gruppen.at(g);
        // The handler runs long after this function has returned, so it keeps its own copy of d
        // instead of the reference. One arg call with all the texts replaces the markers in a
        // single pass; a "%1" inside a group name stays untouched.
        QObject::connect(set, &QBarSet::hovered, set, [d, gruppe, werte](bool an, int m) {
            zeigeTipp(an, QStringLiteral("%1 – Gruppe %2: %3 %4")
                              .arg(d.monateLang.value(m), gruppe, zahl(werte.value(m)), d.einheit));
        });
        balken->append(set);
    }
    chart->addSeries(balken);

    auto *linie = new QLineSeries;
    linie->setName(d.vorjahrName);
    QPen stift(d.vorjahrFarbe);
    stift.setWidthF(2.5);
    linie->setPen(stift);
    // The points of the line, so each month of the previous year has its own tooltip.
    auto *punkte = new QScatterSeries;
    punkte->setName(d.vorjahrName);
    punkte->setColor(d.vorjahrFarbe);
    punkte->setBorderColor(d.vorjahrFarbe);
    punkte->setMarkerSize(8);
    for (int m = 0; m < d.monate.size(); ++m) {
        linie->append(m, d.vorjahrWerte.value(m));
        punkte->append(m, d.vorjahrWerte.value(m));
    }
    const auto vorjahrTipp = [d](const QPointF &punkt, bool an) {
        // On the line the mouse can be between two months; the nearest one counts, so x = 3.4
        // shows the month with index 3.
        const int m = qRound(punkt.x());
        zeigeTipp(an, QStringLiteral("%1 – %2: %3 %4")
                          .arg(d.monateLang.value(m), d.vorjahrName, zahl(d.vorjahrWerte.value(m)), d.einheit));
    };
    QObject::connect(linie, &QLineSeries::hovered, linie, vorjahrTipp);
    QObject::connect(punkte, &QScatterSeries::hovered, punkte, vorjahrTipp);
    chart->addSeries(linie);
    chart->addSeries(punkte);

    auto *monate = new QBarCategoryAxis;
    monate->append(d.monate);
    achsenFarben(monate, d);
    monate->setGridLineVisible(false);
    // The line's points sit on the bars' categories: one axis for both, from -0.5 to n - 0.5.
    auto *lage = new QValueAxis;
    lage->setRange(-0.5, d.monate.size() - 0.5);
    lage->setVisible(false);
    double hoechster = 0;
    // The previous year may rise above the stack: with 65 this year and 70 last year the axis is
    // built for 70.
    for (int m = 0; m < d.monate.size(); ++m)
        hoechster = std::max({hoechster, proMonat.value(m), d.vorjahrWerte.value(m)});
    QValueAxis *werte = werteAchse(d, hoechster);
    // An axis can be attached only after it and the series have been added to the same chart,
    // which also takes ownership of both.
    chart->addAxis(monate, Qt::AlignBottom);
    chart->addAxis(lage, Qt::AlignBottom);
    chart->addAxis(werte, Qt::AlignLeft);
    balken->attachAxis(monate);
    balken->attachAxis(werte);
    for (QXYSeries *serie : {static_cast<QXYSeries *>(linie), static_cast<QXYSeries *>(punkte)}) {
        serie->attachAxis(lage);
        serie->attachAxis(werte);
    }
    // The points carry the tooltips only; the legend names the line once.
    const QList<QLegendMarker *> marker = chart->legend()->markers(punkte);
    for (QLegendMarker *m : marker)
        m->setVisible(false);
    return ansicht(chart, QStringLiteral("monatsDiagramm"), parent);
}

// One bar per entry of dienstgeberWerte, labelled by the entry of dienstgeber with the same index.
// The single set is named after the unit, and the legend that would show this name is hidden.
QChartView *dienstgeberDiagramm(const DiagrammDaten &d, QWidget *parent)
{
    QChart *chart = neuesDiagramm(d, d.dienstgeberTitel);
    chart->legend()->setVisible(false);
    auto *balken = new QBarSeries;
    auto *set = new QBarSet(d.einheit);
    set->setColor(d.dienstgeberFarbe);
    set->setBorderColor(d.dienstgeberFarbe);
    double hoechster = 0;
    for (const double wert : d.dienstgeberWerte) {
        set->append(wert);
        hoechster = std::max(hoechster, wert);
    }
    QObject::connect(set, &QBarSet::hovered, set, [d](bool an, int i) {
        zeigeTipp(
            an, QStringLiteral("%1: %2 %3").arg(d.dienstgeber.value(i), zahl(d.dienstgeberWerte.value(i)), d.einheit));
    });
    balken->append(set);
    chart->addSeries(balken);
    auto *namen = new QBarCategoryAxis;
    // The names have to be distinct: a category axis does not take the same category twice, and
    // the labels after a duplicate would move to the wrong bars.
    namen->append(d.dienstgeber);
    achsenFarben(namen, d);
    namen->setGridLineVisible(false);
    QValueAxis *werte = werteAchse(d, hoechster);
    chart->addAxis(namen, Qt::AlignBottom);
    chart->addAxis(werte, Qt::AlignLeft);
    balken->attachAxis(namen);
    balken->attachAxis(werte);
    return ansicht(chart, QStringLiteral("dienstgeberDiagramm"), parent);
}

}  // namespace

// Builds both charts below each other in one widget. It belongs to parent, or to the caller if
// parent is null. The data is needed only during the call, since the tooltip handlers keep copies.
extern "C" QWidget *vestra_diagramme_bauen(const DiagrammDaten &daten, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("diagramme"));
    QPalette farben = box->palette();
    farben.setColor(QPalette::Window, daten.hintergrund);
    box->setPalette(farben);
    // A plain child widget does not paint its own background by default; this fills the 8 px
    // between the charts with their background colour.
    box->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(monatsDiagramm(daten, box));
    layout->addWidget(dienstgeberDiagramm(daten, box));
    return box;
}
