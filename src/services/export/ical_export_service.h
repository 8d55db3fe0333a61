#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "models/row_map.h"

// Services as an iCalendar file (RFC 5545) for the phone's or the parish's calendar, written with
// libical. Each service is one VEVENT: a UID made from its id (the same on every export, without
// storing anything), start and end in Europe/Berlin with the zone's description, the kind of service
// and employer as summary, the employer's address as location, remark and kilometres as description.
class IcalExportService
{
public:
    // The zone every time of the file is given in; its description is the program's own, since
    // libical's built-in one carries a prefix in its name and end dates other readers refuse.
    static inline const QString kZone = QStringLiteral("Europe/Berlin");

    // "dienst-42@vestra-dienst"
    static QString uid(qint64 diensteId);
    // The file's text for rows of DiensteDao::getDiensteFuerKalender, in their order. Throws
    // std::runtime_error with a German message when libical cannot be loaded or refuses a value.
    static QByteArray kalender(const QList<RowMap> &rows);
};
