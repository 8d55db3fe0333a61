#pragma once

#include <QString>
#include <functional>

namespace SQLite {
class Database;
}

// Copies a store page by page with SQLite's online backup into a new file. Between the steps other
// connections may read and write the store; a change restarts the copy, so the result is always
// one consistent state. Failures are thrown as std::runtime_error with a reason for the user.
class SicherungskopieKopierer
{
public:
    // Pages per step; a store of 100,000 services has about 5,000 of them.
    static constexpr int kSeitenProSchritt = 512;
    // Called after each step with the pages copied so far and the pages of the store.
    using Fortschritt = std::function<void(int kopiert, int gesamt)>;

    // Through a connection of its own to the store file (for work beside the open store).
    static void ausDatei(const QString &storePath, const QString &ziel, const Fortschritt &fortschritt = {});
    // From a connection that is open already (on its thread, e.g. before a schema upgrade).
    static void ausVerbindung(SQLite::Database &quelle, const QString &ziel, const Fortschritt &fortschritt = {});
    // Replaces the whole content of the store file by the copy's, in one step (one transaction on
    // the store): a failure or a crash leaves the store as it was.
    static void einspielen(const QString &kopie, const QString &storePath);

    // A reason for the user from a failure of SQLite or the file system.
    static QString grund(const std::exception &e);
};
