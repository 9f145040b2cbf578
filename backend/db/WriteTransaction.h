#pragma once
// One short transaction that writes. Rolled back unless commit() was reached, so a
// request that fails half-way leaves nothing behind. On SQLite the writers of this
// process take their turns in arrival order (WriterQueue) before asking for the lock.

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
    void endTurn();

    Database& m_database;
    bool m_open = true;
    bool m_hasTurn = false;
};

} // namespace backend
