#pragma once

#include <QAbstractTableModel>
#include <QDate>

#include "services/dienste/kalender_monat.h"

// The month grid as a table of six weeks by seven days (Monday first). Each cell is one day; its
// services, hours and marks are roles, painted by the KalenderDelegate. Holds no widget.
class KalenderModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role
    {
        DatumRole = Qt::UserRole + 1,  // QDate
        ImMonatRole,                   // bool: the day belongs to the month shown
        HeuteRole,                     // bool
        StundenRole,                   // "4,5 Std." or empty
        AnzahlRole,                    // number of services
    };

    explicit KalenderModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // A new month (with its services), from scratch.
    void setMonat(KalenderMonat monat);
    const KalenderMonat &monat() const { return m_monat; }
    const KalenderTag &tagAt(const QModelIndex &index) const;
    QModelIndex indexOf(const QDate &datum) const;
    // Today as the grid marks it (tests set another day).
    void setHeute(const QDate &heute) { m_heute = heute; }
    const QDate &heute() const { return m_heute; }

    // "Montag" ... "Sonntag"
    static QString wochentagName(int spalte);

private:
    KalenderMonat m_monat;
    QDate m_heute;
};
