#pragma once

#include <QList>
#include <functional>
#include <optional>

#include "models/app_user.h"

class AppDatabase;

// The accounts table. Plain statements without rules; failures are thrown (Sql::Error),
// the callers turn them into messages.
class AppUserDao
{
public:
    explicit AppUserDao(AppDatabase &db) : m_db(db) {}

    std::optional<AppUser> getById(qint64 id);
    std::optional<AppUser> getByEmail(const QString &email);
    qint64 insert(const AppUser &user);
    int update(const AppUser &user);
    int updatePasswordHash(qint64 id, const QString &hash);
    int updateIsActive(qint64 id, bool active);
    int deleteUser(qint64 id);  // "delete" is a keyword in C++
    int count();
    QList<AppUser> getAll();
    // user_id, email and display_name only, for the login screen's list.
    QList<AppUser> getAllBasic();
    // Runs work in one transaction; rolled back when it throws.
    void inTransaction(const std::function<void()> &work);

private:
    AppDatabase &m_db;
};
