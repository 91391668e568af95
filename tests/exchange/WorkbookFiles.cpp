/*
 * Builds workbook files for the tests in three ways: libxlsxwriter for ordinary .xlsx files, a
 * libzip archive assembled from named parts for packages a writer library would not produce, and a
 * python3 child process running xlwt for legacy .xls files. onePackage lays out a minimal
 * one-sheet package around fragments the caller supplies, and its result is meant to be passed to
 * writeZip. The writers report trouble through gtest expectations and return the path they were
 * given. residentMb reads this process's resident size from /proc.
 */
#include "WorkbookFiles.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>
#include <unistd.h>
#include <xlsxwriter.h>
#include <zip.h>

namespace qz::test {

QString writeXlsx(const QString& path, const std::function<void(lxw_workbook*, lxw_worksheet*)>& fill)
{
    // encodeName gives the path in the local 8-bit encoding that the C library expects.
    lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    fill(workbook, sheet);
    // The file is actually written at close; a write failure shows up here.
    EXPECT_EQ(workbook_close(workbook), LXW_NO_ERROR);
    return path;
}

QString writeZip(const QString& path, const Parts& parts)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(archive, nullptr);
    for (const auto& [name, content] : parts) {
        // The source keeps its own copy: the buffer is read only at zip_close.
        void* copy = malloc(size_t(std::max<qsizetype>(content.size(), 1)));
        memcpy(copy, content.constData(), size_t(content.size()));
        // The final 1 makes libzip free `copy` once the source is done with it.
        zip_source_t* source = zip_source_buffer(archive, copy, zip_uint64_t(content.size()), 1);
        EXPECT_GE(zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8), 0);
    }
    // Every part is written at zip_close, so failures in writing the parts are reported here.
    EXPECT_EQ(zip_close(archive), 0);
    return path;
}

QByteArray worksheetXml(const QByteArray& sheetData)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
           "<sheetData>" + sheetData + "</sheetData></worksheet>";
}

Parts onePackage(const PackageParts& parts)
{
    // Every relationship type below is this prefix plus a short name.
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    Parts zipParts;
    zipParts.append({QStringLiteral("_rels/.rels"),
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                     "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rId1\" Type=\"" + rel + "officeDocument\" Target=\"xl/workbook.xml\"/>"
                     "</Relationships>"});
    zipParts.append({QStringLiteral("xl/workbook.xml"),
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
                     "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                     "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
                         parts.workbookPr + "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"});
    QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"" + rel + "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                      "<Relationship Id=\"rId2\" Type=\"" + rel + "styles\" Target=\"styles.xml\"/>";
    // The shared-strings relationship and part exist only when items are given, so a package
    // without them is produced when `sharedItems` is empty.
    if (!parts.sharedItems.isEmpty())
        rels += "<Relationship Id=\"rId3\" Type=\"" + rel + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
    rels += "</Relationships>";
    zipParts.append({QStringLiteral("xl/_rels/workbook.xml.rels"), rels});
    zipParts.append({QStringLiteral("xl/styles.xml"),
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet "
                     "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts>" +
                         parts.numFmts + "</numFmts><cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs><cellXfs>" +
                         parts.cellXfs + "</cellXfs></styleSheet>"});
    if (!parts.sharedItems.isEmpty())
        zipParts.append({QStringLiteral("xl/sharedStrings.xml"),
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst "
                         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
                             parts.sharedItems + "</sst>"});
    zipParts.append({QStringLiteral("xl/worksheets/sheet1.xml"), worksheetXml(parts.sheetData)});
    return zipParts;
}

QString writeXls(const QString& path, const QString& script)
{
    QProcess python;
    // The interpreter the distribution's python3-xlwt is installed for.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral("import xlwt, datetime\nPATH = %1\n").arg(
                                            QStringLiteral("'") + path + QStringLiteral("'")) + script});
    // Waits up to 120 seconds; a timeout leaves `finished` false and fails the expectation,
    // printing Python's stderr.
    const bool finished = python.waitForFinished(120000);
    EXPECT_TRUE(finished && python.exitCode() == 0)
        << "python3-xlwt (scripts/install-deps.sh): " << python.readAllStandardError().toStdString();
    return path;
}

double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    // Returns 0 when /proc/self/statm cannot be opened.
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field of statm is the resident size in pages. For example, 25600 pages × 4096
    // bytes ÷ 1024² = 100 MB.
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

} // namespace qz::test
