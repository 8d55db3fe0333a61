/*
 * Presents a KalenderMonat to the view as table cells and headers. The month is held by value and
 * replaced as a whole through setMonat(), so services are never inserted or removed one by one.
 * The delegate and the view take the full day from tagAt(), while data() offers single facts about
 * it as roles. indexOf() leads back from a date to its cell.
 */
#include "screens/kalender/kalender_model.h"

#include <QLocale>
#include <utility>

KalenderModel::KalenderModel(QObject *parent)
    : QAbstractTableModel(parent),
      m_monat(QDate::currentDate().year(), QDate::currentDate().month()),
      m_heute(QDate::currentDate())
{
}

int KalenderModel::rowCount(const QModelIndex &parent) const
{
    // A cell has no children, so any valid parent gets 0, as Qt expects of a table model.
    return parent.isValid() ? 0 : KalenderMonat::kWochen;
}

int KalenderModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : KalenderMonat::kWochentage;
}

const KalenderTag &KalenderModel::tagAt(const QModelIndex &index) const
{
    return m_monat.tag(index.row(), index.column());
}

QModelIndex KalenderModel::indexOf(const QDate &datum) const
{
    const std::optional<int> i = m_monat.index(datum);
    if (!i)
        return {};
    // The position counts through the weeks: 10 is row 1, column 3, a Thursday. A date outside the
    // grid has already returned an invalid index.
    return index(*i / KalenderMonat::kWochentage, *i % KalenderMonat::kWochentage);
}

QVariant KalenderModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= KalenderMonat::kWochen || index.column() >= KalenderMonat::kWochentage)
        return {};
    const KalenderTag &tag = tagAt(index);
    switch (role) {
        case Qt::DisplayRole:
            return QString::number(tag.datum.day());
        case Qt::AccessibleTextRole:
        case Qt::ToolTipRole:
            return KalenderMonat::tagText(tag, m_heute);
        case DatumRole:
            return tag.datum;
        case ImMonatRole:
            return tag.imMonat;
        case HeuteRole:
            return tag.datum == m_heute;
        case StundenRole:
            return KalenderMonat::stundenKurz(tag.dauerMs);
        case AnzahlRole:
            return int(tag.eintraege.size());
        default:
            return {};
    }
}

QString KalenderModel::wochentagName(int spalte)
{
    // Qt counts weekdays from 1 for Monday, the columns from 0.
    return QLocale(QLocale::German, QLocale::Germany).standaloneDayName(spalte + 1, QLocale::LongFormat);
}

QVariant KalenderModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole && role != Qt::ToolTipRole)
        return {};
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= KalenderMonat::kWochentage)
            return {};
        return wochentagName(section);
    }
    if (section < 0 || section >= KalenderMonat::kWochen)
        return {};
    const int kw = m_monat.kalenderwoche(section);
    // The narrow header shows the short form; tooltip and screen reader get the word in full.
    return role == Qt::DisplayRole ? QStringLiteral("KW %1").arg(kw) : QStringLiteral("Kalenderwoche %1").arg(kw);
}

void KalenderModel::setMonat(KalenderMonat monat)
{
    // The reset makes attached views drop their current index, so the caller has to select a day
    // again afterwards.
    beginResetModel();
    m_monat = std::move(monat);
    endResetModel();
}
