#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

namespace qz {

// Values that live for the whole run: who is signed in, today's date, the
// program's folders and the shared colours. Start-up and sign-in write them;
// every window reads them. Colours are numbers written $00BBGGRR.
struct RunWideValues {
    QString CurrentUserId = QStringLiteral("G001");
    QString CurrentUserName;
    bool IsSystemUser = false;
    QString SenderCompanyName;
    QString CurrentImeName;
    QString WorkDate; // "YYYY-MM-DD"
    QString RootDirectory;
    QString DatabaseDirectory;
    QString TempDirectory;
    double PixelsPerMmX = 0; // logical dots per inch ÷ 25: the forms were laid out with 25
    double PixelsPerMmY = 0;
    int StartupScreenWidth = 0;
    bool StartupFailed = false;
    quint32 DefaultBrowseColor = 0x00F1FAFE;
    quint32 DefaultEditColor = 0x00FDFDEE;
    quint32 DefaultFocusColor = 0x00F8F7C7;
    quint32 DefaultLabelColor = 0x00B7FDBE;
    QString DataLanguage = QStringLiteral("GB");
    QString HelpFileName = QStringLiteral("ZIVuvareRuzu");
    int HelpContext = 2;
    int ChildShowMode = 90;
    QString DateSeparator = QStringLiteral("-");
    QString ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    // Captions of the configurable record columns by column name, as the
    // main window last read the field configuration; a column not configured
    // has none.
    QHash<QString, QString> FieldCaptions;
};

// The one instance of the run. Tests reset it with resetRunWideValues().
RunWideValues& runWide();
void resetRunWideValues();

} // namespace qz
