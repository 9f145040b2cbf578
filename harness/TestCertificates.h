#pragma once
// A throwaway certificate authority and the server certificates the TLS tests need, made
// with the openssl command in a temporary folder when asked, so no key is ever kept in
// the repository: a good one for 127.0.0.1 and localhost, a second good one (a renewal),
// one for another host name, an expired one, and a self-signed one that no CA vouches for.

#include <QString>
#include <QTemporaryDir>

class TestCertificates {
public:
    struct Pair {
        QString certificate;
        QString key;
    };

    /// Makes everything; false with `error` holding openssl's complaint.
    bool make(QString* error);

    QString caFile() const { return path(QStringLiteral("ca.pem")); }
    Pair good() const { return pair(QStringLiteral("good")); }
    Pair renewed() const { return pair(QStringLiteral("renewed")); }
    Pair wrongName() const { return pair(QStringLiteral("wrong-name")); }
    Pair expired() const { return pair(QStringLiteral("expired")); }
    Pair selfSigned() const { return pair(QStringLiteral("self-signed")); }
    QString folder() const { return m_folder.path(); }

private:
    bool openssl(const QStringList& arguments, QString* error) const;
    bool makeServer(const QString& name, const QString& altNames, int days, QString* error) const;
    QString path(const QString& file) const { return m_folder.filePath(file); }
    Pair pair(const QString& name) const
    {
        return { path(name + QStringLiteral(".pem")), path(name + QStringLiteral(".key")) };
    }

    QTemporaryDir m_folder;
};
