#pragma once

#include <QDate>
#include <QWidget>

#include "app/screen_context.h"

class AnsichtUmschalter;
class KalenderDelegate;
class KalenderModel;
class KalenderView;
class QLabel;
class QPushButton;
class QToolButton;
class TitleBar;

// "/kalender": the current musician's services as a month grid (Monday to Sunday, ISO weeks, today
// marked), with the month's totals above it. Previous and next month and "Heute" move through the
// months; a service opens its edit screen, "Neuer Dienst an diesem Tag" the entry screen with the
// day's date. Whatever changed there shows as soon as the grid is on screen again.
class KalenderSeite : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kNeuerDienst = QStringLiteral("Neuer Dienst an diesem Tag");

    explicit KalenderSeite(ScreenContext context, QWidget *parent = nullptr);

    // Shows the month of this day and makes the day current.
    void zeigeTag(const QDate &datum);
    void blaettern(int monate);
    void heute();
    // Reads the month's services anew.
    void load();
    void neuerDienstAm(const QDate &datum);
    void bearbeite(qint64 diensteId);
    void oeffneTagMenu(const QModelIndex &index, const QPoint &globalPos);

    QDate aktuellerTag() const { return m_tag; }
    KalenderModel *model() const { return m_model; }
    KalenderView *view() const { return m_view; }
    QLabel *monatLabel() const { return m_monat; }
    QLabel *summenLabel() const { return m_summen; }
    QToolButton *zurueckButton() const { return m_zurueck; }
    QToolButton *weiterButton() const { return m_weiter; }
    QPushButton *heuteButton() const { return m_heute; }
    AnsichtUmschalter *umschalter() const { return m_umschalter; }
    TitleBar *titleBar() const { return m_titleBar; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildUi();
    void refreshTheme();
    void selectTag();

    ScreenContext m_ctx;
    KalenderModel *m_model;
    KalenderDelegate *m_delegate;
    TitleBar *m_titleBar = nullptr;
    KalenderView *m_view = nullptr;
    QLabel *m_monat = nullptr;
    QLabel *m_summen = nullptr;
    QToolButton *m_zurueck = nullptr;
    QToolButton *m_weiter = nullptr;
    QPushButton *m_heute = nullptr;
    AnsichtUmschalter *m_umschalter = nullptr;
    QDate m_tag;
    bool m_themeRefreshPending = false;
    // Another screen covered the grid; it may have changed services meanwhile.
    bool m_verdeckt = false;
};
