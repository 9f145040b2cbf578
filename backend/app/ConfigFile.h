#pragma once
// A configuration file of `key = value` lines: blank lines and lines starting with `#`
// are skipped, blanks around key and value are dropped. Which keys exist and what their
// values mean is the reader's business; this only reads the lines and knows where each
// came from, so every complaint can name FILE:LINE.

#include <QString>
#include <optional>
#include <vector>

namespace backend {

struct ConfigEntry {
    QString key;
    QString value;
    int line = 0;
};

class ConfigFile {
public:
    /// The entries in file order; empty with `error` set ("FILE:LINE: what is wrong", or
    /// why the file cannot be read) when a line is not `key = value` or a key comes twice.
    static std::optional<ConfigFile> read(const QString& path, QString* error);

    const QString& path() const { return m_path; }
    const std::vector<ConfigEntry>& entries() const { return m_entries; }
    /// "FILE:LINE: message", the form of every complaint about an entry.
    QString complaint(const ConfigEntry& entry, const QString& message) const;

private:
    QString m_path;
    std::vector<ConfigEntry> m_entries;
};

} // namespace backend
