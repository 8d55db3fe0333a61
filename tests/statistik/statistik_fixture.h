#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "daos/fixture_rows.h"

// One musician's year 2024 with two employers, a service of every pay group (and one of a group
// without hour factor), services across midnight and across the turn of a month, a New Year's Eve
// service, kilometre texts that are no number, two services of 2023, and services that must not
// count (another musician, the following year). Run with TZ=Europe/Berlin.
struct StatistikFixture
{
    qint64 anna = 0;
    qint64 ben = 0;
    qint64 marien = 0;
    qint64 hirten = 0;
    static constexpr double kStundenSatz = 20.0;

    static qint64 ms(int y, int mo, int d, int h, int mi)
    {
        return QDateTime(QDate(y, mo, d), QTime(h, mi)).toMSecsSinceEpoch();
    }

    explicit StatistikFixture(TestDatabase &t)
    {
        using FixtureRows::DienstRow;
        anna = FixtureRows::benutzer(t, QStringLiteral("Anna Berg"), std::nullopt, 1);
        ben = FixtureRows::benutzer(t, QStringLiteral("Ben Kurz"), std::nullopt);
        marien = FixtureRows::gemeinde(t, QStringLiteral("St. Marien"), std::nullopt);
        hirten = FixtureRows::gemeinde(t, QStringLiteral("Zum Guten Hirten"), std::nullopt);
        const auto entgelt = [&t](const char *gruppe, std::optional<double> faktor) {
            return FixtureRows::entgelt(t, QString::fromLatin1(gruppe), QStringLiteral("Dienst ") + gruppe, faktor,
                                        std::nullopt);
        };
        const qint64 a = entgelt("A", 3.0), b = entgelt("B", 2.5), c = entgelt("C", 2.0), d = entgelt("D", 1.5),
                     i = entgelt("I", 2.5), m = entgelt("M", 1.0), u = entgelt("U", 2.0), v = entgelt("V", 3.0),
                     x = entgelt("X", std::nullopt);
        const auto dienst = [&t](qint64 wer, qint64 wo, qint64 was, qint64 von, qint64 bis, std::optional<QString> km) {
            FixtureRows::dienst(t, DienstRow{wer, wo, was, von, bis, std::nullopt, km, std::nullopt});
        };
        const auto km = [](const char *text) { return std::optional<QString>(QString::fromUtf8(text)); };
        // Across midnight and the turn of January: counts in January.
        dienst(anna, marien, a, ms(2024, 1, 31, 23, 0), ms(2024, 2, 1, 1, 0), km("12"));
        dienst(anna, marien, b, ms(2024, 3, 9, 23, 0), ms(2024, 3, 10, 1, 0), km("12,5"));
        dienst(anna, hirten, c, ms(2024, 3, 31, 23, 30), ms(2024, 4, 1, 0, 30), km(""));
        // 00:30 on 1 May in Berlin is still 30 April in UTC: counts in May.
        dienst(anna, hirten, d, ms(2024, 5, 1, 0, 30), ms(2024, 5, 1, 1, 30), km("ca. 12"));
        dienst(anna, marien, i, ms(2024, 5, 12, 10, 0), ms(2024, 5, 12, 11, 30), std::nullopt);
        dienst(anna, hirten, v, ms(2024, 6, 2, 19, 0), ms(2024, 6, 2, 20, 30), km("7"));
        dienst(anna, marien, m, ms(2024, 6, 9, 10, 0), ms(2024, 6, 9, 12, 0), km("zwölf"));
        dienst(anna, hirten, u, ms(2024, 9, 15, 10, 0), ms(2024, 9, 15, 11, 0), km("3.5"));
        dienst(anna, marien, a, ms(2024, 12, 24, 22, 0), ms(2024, 12, 24, 23, 30), km("12"));
        // New Year's Eve into 2025: belongs to the year it starts in.
        dienst(anna, marien, x, ms(2024, 12, 31, 22, 0), ms(2025, 1, 1, 1, 0), km("20"));
        // The previous year.
        dienst(anna, marien, a, ms(2023, 3, 5, 10, 0), ms(2023, 3, 5, 11, 0), km("12"));
        dienst(anna, hirten, c, ms(2023, 12, 24, 16, 0), ms(2023, 12, 24, 17, 0), km(""));
        // Not counted: another musician, the following year.
        dienst(ben, marien, a, ms(2024, 3, 3, 10, 0), ms(2024, 3, 3, 11, 0), km("99"));
        dienst(anna, marien, a, ms(2025, 1, 5, 10, 0), ms(2025, 1, 5, 11, 0), km("99"));
    }
};
