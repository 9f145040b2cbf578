#pragma once
// One short transaction that writes. Rolled back unless commit() was reached, so a
// request that fails half-way leaves nothing behind.

namespace backend {

class Database;

class WriteTransaction {
public:
    explicit WriteTransaction(Database& database);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    void commit();

private:
    Database& m_database;
    bool m_open = true;
};

} // namespace backend
