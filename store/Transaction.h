#pragma once

class Connection;

// Begins a transaction; rolls it back on destruction unless commit() succeeded.
class Transaction
{
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool isActive() const { return m_active; }
    bool commit();

private:
    Connection& m_connection;
    bool m_active = false;
};
