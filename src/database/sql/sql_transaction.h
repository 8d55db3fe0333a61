#pragma once

namespace Sql {

class Connection;

// A transaction that rolls back unless it is committed: an exception on the way, or a connection
// to the server that breaks, leaves the store as it was.
class Transaction
{
public:
    enum class Lock
    {
        Deferred,
        Immediate
    };

    explicit Transaction(Connection &connection, Lock lock = Lock::Deferred);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();

private:
    Connection &m_connection;
    bool m_open = true;
};

}  // namespace Sql
