#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qz {

// A small INI file: [section] lines and key=value lines, UTF-8. Section and
// key names are taken literally (a backslash is just a character) and
// compared without regard to case. Saving writes a new file and renames it
// over the old one, so a crash never leaves half a file.
class IniFile {
public:
    static IniFile load(const QString& path);

    QString value(const QString& section, const QString& key) const;
    bool contains(const QString& section, const QString& key) const;
    bool containsSection(const QString& section) const { return findSection(section) != nullptr; }
    // Adds an empty section unless it is there already.
    void addSection(const QString& section);
    QStringList keys(const QString& section) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    bool save(const QString& path) const;

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
    };
    const Section* findSection(const QString& name) const;

    QList<Section> m_sections;
};

} // namespace qz
