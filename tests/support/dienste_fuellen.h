#pragma once

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <cstdint>
#include <string>

// Fills a store at the current schema with one musician, one employer, one pay entry and count
// services of a week each, with a remark of ordinary length, in one transaction.
inline void diensteFuellen(SQLite::Database &db, int count)
{
    SQLite::Transaction transaction(db);
    db.exec("INSERT INTO benutzer_table (vorname, nachname, name) VALUES ('Anna', 'Orgel', 'Anna Orgel')");
    db.exec("INSERT INTO gemeinde_table (name, km) VALUES ('St. Marien', '12')");
    db.exec(
        "INSERT INTO entgelt_tabelle_table (gruppe, artDesDienstes, stundenFaktor) "
        "VALUES ('A', 'Hauptgottesdienst', 3.0)");
    const std::int64_t first = db.execAndGet("SELECT MAX(benutzer_id) FROM benutzer_table").getInt64();
    SQLite::Statement insert(db,
                             "INSERT INTO dienste_table (benutzer_id, gemeinde_id, entgelt_id, datum_von, "
                             "datum_bis, stundenGenau, km, bemerkung) VALUES (?, 1, 1, ?, ?, 5400000, '7,5', ?)");
    const std::int64_t start = 1700000000000;
    for (int i = 0; i < count; ++i) {
        const std::int64_t von = start + std::int64_t(i) * 604800000;
        insert.bind(1, first);
        insert.bind(2, von);
        insert.bind(3, von + 5400000);
        insert.bind(4, "Gottesdienst mit Abendmahl, Orgelvorspiel und drei Liedern, Nr. " + std::to_string(i));
        insert.exec();
        insert.reset();
    }
    transaction.commit();
}
