#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "app/screen_context.h"
#include "services/dienste/dienste_liste_filter.h"
#include "services/pdf/pdf_dienste_liste_service.h"

class AlleDiensteModel;
class AnsichtUmschalter;
class DienstCardDelegate;
class DiensteListView;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TitleBar;

// "/alle_dienste_list": every recorded service of the current musician as a card list. The user
// searches by employer, kind of service or pay group, narrows the list to a year and a month, sorts
// by four keys, ticks services, deletes or prints the ticked ones, and opens one for editing or
// deletes it. The services are loaded once into a DiensteListeFilter; searching, filtering and sorting
// work on that copy, and the list shows it through a model and a painting delegate, so that even
// twenty thousand services open, scroll and filter without a stall.
class AlleDiensteList : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSuchVerzoegerungMs = 300;
    static inline const QString kTitelOhneDienste = QStringLiteral("Dienste verwalten");
    static inline const QString kNichtGefunden = QStringLiteral("Dienststelle/Gemeinde nicht gefunden");
    static inline const QString kAbbruch = QStringLiteral("Abbruch");
    static inline const QString kLoeschenFehlgeschlagen =
        QStringLiteral("Der Diensteinsatz konnte nicht gelöscht werden.");
    static inline const QString kMehrereLoeschenFehlgeschlagen =
        QStringLiteral("Die Diensteinsätze konnten nicht gelöscht werden.");
    static inline const QString kDruckFehlgeschlagen = QStringLiteral("Der Ausdruck ist fehlgeschlagen: ");

    explicit AlleDiensteList(ScreenContext context, QWidget *parent = nullptr);
    ~AlleDiensteList() override;

    // The months of the month filter, "Januar" to "Dezember".
    static QStringList monatsnamen();
    static QString loeschenTitel(int anzahl);
    static QString loeschenInhalt(int anzahl);
    static QString einzelLoeschenInhalt(const RowMap &row);
    static QString einzelGeloeschtText(const RowMap &row);

    // Reads the current musician's services anew and applies the search text and filters.
    void load();
    // Search text and year/month filter over the loaded services; empties the ticks.
    void runFilter(const QString &text);
    void chooseSortKey(DiensteListeFilter::SortKey key);
    void chooseJahr(std::optional<int> jahr);
    void chooseMonat(std::optional<int> monat);
    void toggleAlleAuswaehlen();
    void deleteSelected();
    void printSelected();
    // "Als Kalender exportieren (.ics)": the ticked services, else all shown, into a file the user chooses.
    void exportKalender();
    void deleteOne(int row);
    void editOne(int row);

    // The ids of the ticked services, in screen order; and the rows on screen.
    QList<qint64> selectedIds() const;
    QList<int> selectedRows() const;
    int shownCount() const;

    const DiensteListeFilter &filter() const { return m_filter; }
    AlleDiensteModel *model() const { return m_model; }
    DiensteListView *listView() const { return m_view; }
    QLineEdit *searchField() const { return m_search; }
    QAction *clearAction() const { return m_clear; }
    QComboBox *jahrBox() const { return m_jahrBox; }
    QComboBox *monatBox() const { return m_monatBox; }
    QWidget *filterBar() const { return m_filterBar; }
    QWidget *monatField() const { return m_monatField; }
    QWidget *sortBar() const { return m_sortBar; }
    QWidget *selectionBar() const { return m_selectionBar; }
    QPushButton *sortChip(DiensteListeFilter::SortKey key) const;
    QPushButton *alleButton() const { return m_alle; }
    QPushButton *druckenButton() const { return m_drucken; }
    QPushButton *loeschenButton() const { return m_loeschen; }
    QLabel *emptyLabel() const { return m_empty; }
    AnsichtUmschalter *umschalter() const { return m_umschalter; }
    QPushButton *kalenderExportButton() const { return m_kalenderExport; }
    TitleBar *titleBar() const { return m_titleBar; }
    bool searchPending() const;
    // How often a search and filter was applied (for the tests of the delayed search).
    int filterRuns() const { return m_filterRuns; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void buildUi();
    void onSearchEdited(const QString &text);
    void clearSearch();
    void openMenu(const QModelIndex &index, const QPoint &globalPos);
    void updateJahre();
    void updateVisibility();
    void updateSelectionBar();
    void updateSortChips();
    void refreshTheme();
    std::optional<int> currentRow(qint64 id) const;

    ScreenContext m_ctx;
    DiensteListeFilter m_filter;
    PdfDiensteListeService m_printout;
    AlleDiensteModel *m_model;
    DienstCardDelegate *m_delegate;
    TitleBar *m_titleBar = nullptr;
    AnsichtUmschalter *m_umschalter = nullptr;
    QPushButton *m_kalenderExport = nullptr;
    QLineEdit *m_search = nullptr;
    QAction *m_lupe = nullptr;
    QAction *m_clear = nullptr;
    QTimer *m_searchTimer;
    QString m_pendingQuery;
    QWidget *m_filterBar = nullptr;
    QComboBox *m_jahrBox = nullptr;
    QWidget *m_monatField = nullptr;
    QComboBox *m_monatBox = nullptr;
    QWidget *m_sortBar = nullptr;
    QList<QPair<DiensteListeFilter::SortKey, QPushButton *>> m_chips;
    QWidget *m_selectionBar = nullptr;
    QPushButton *m_alle = nullptr;
    QPushButton *m_drucken = nullptr;
    QPushButton *m_loeschen = nullptr;
    DiensteListView *m_view = nullptr;
    QLabel *m_empty = nullptr;
    std::optional<int> m_jahr;
    std::optional<int> m_monat;
    bool m_printing = false;
    bool m_themeRefreshPending = false;
    bool m_settingChips = false;  // the chips' marks are being set to the current order
    int m_filterRuns = 0;
};
