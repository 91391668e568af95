/*
 * Reads, edits and writes a simple INI file, kept as ordered sections of ordered key-value
 * entries. Section and key lookups ignore case, and a read takes the first match. load merges
 * repeated sections, so a read sees only one. save rebuilds the whole text and writes it through
 * QSaveFile, so the old file is replaced only when commit succeeds.
 */
#include "common/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qz {

IniFile IniFile::load(const QString& path)
{
    IniFile ini;
    QFile file(path);
    // A missing or unreadable file gives an empty IniFile, not an error.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return ini;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    Section* current = nullptr;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        // Lines starting with ';' or '#' are comments.
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // A section written twice (a hand edit, an appended line) is one section.
            const QString name = line.mid(1, line.size() - 2).trimmed();
            current = nullptr;
            for (Section& s : ini.m_sections)
                if (s.name.compare(name, Qt::CaseInsensitive) == 0)
                    current = &s;
            if (!current) {
                ini.m_sections.append({name, {}});
                current = &ini.m_sections.last();
            }
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line without '=', or starting with '=' (an empty key), is skipped.
        if (eq <= 0)
            continue;
        // Entries before any section header go to a section with an empty name.
        if (!current) {
            ini.m_sections.append({QString(), {}});
            current = &ini.m_sections.last();
        }
        // A key repeated within a section is kept twice; value and setValue use the first.
        current->entries.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    return ini;
}

const IniFile::Section* IniFile::findSection(const QString& name) const
{
    for (const Section& s : m_sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

QString IniFile::value(const QString& section, const QString& key) const
{
    if (const Section* s = findSection(section))
        for (const Entry& e : s->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return e.value;
    return {};
}

bool IniFile::contains(const QString& section, const QString& key) const
{
    if (const Section* s = findSection(section))
        for (const Entry& e : s->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList result;
    if (const Section* s = findSection(section))
        for (const Entry& e : s->entries)
            result.append(e.key);
    return result;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    Section* target = nullptr;
    for (Section& s : m_sections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            target = &s;
    if (!target) {
        m_sections.append({section, {}});
        target = &m_sections.last();
    }
    for (Entry& e : target->entries) {
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
            e.value = value;
            return;
        }
    }
    target->entries.append({key, value});
}

void IniFile::addSection(const QString& section)
{
    if (!containsSection(section))
        m_sections.append({section, {}});
}

bool IniFile::save(const QString& path) const
{
    // The folder is created first; if that fails, nothing is written.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QString text;
    for (const Section& s : m_sections) {
        // An unnamed section is written without a header only when it comes first; anywhere else
        // it gets "[]", so its entries do not join the section before, and loading "[]" merges
        // them back into the unnamed section.
        if (!s.name.isEmpty() || !text.isEmpty())
            text += QStringLiteral("[%1]\n").arg(s.name);
        for (const Entry& e : s.entries)
            text += e.key + QLatin1Char('=') + e.value + QLatin1Char('\n');
        // A blank line ends each section.
        text += QLatin1Char('\n');
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

} // namespace qz
