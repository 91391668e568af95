#pragma once

#include <QList>
#include <QString>

namespace qz {

// How the chooser treats the input kind of an entry.
enum class KindLock {
    Free,         // text fields: direct or choice input, as the administrator picks
    FreeOnShow,   // number fields: left as stored when the chooser opens, direct once chosen anew
    Locked,       // every other field: always the entry's own kind
};

// One entry of the field chooser: the record column it configures and the
// values a chosen field is stored with.
struct ClientFieldChoice {
    QString entry;         // the chooser's text, "1字符字段"
    QString fieldName;     // the record column
    QString fieldType;     // "String", "Date" or "Float"
    int fieldWidth = 0;    // storable characters; 0 for dates and free numbers
    int displayWidth = 0;  // grid width in characters
    QString findType;      // the entry's own input kind: "T", "DT" or "D"
    KindLock lock = KindLock::Locked;
};

// The 27 entries in the chooser's order.
const QList<ClientFieldChoice>& clientFieldChoices();
// The entry of a record column; nullptr for a column that cannot be configured.
const ClientFieldChoice* clientFieldChoice(const QString& fieldName);
// Its place in the chooser's list; -1 for an unknown column.
int clientFieldChoiceIndex(const QString& fieldName);

// The chooser's two input kinds.
inline constexpr char16_t kDirectInput[] = u"直接输入";
inline constexpr char16_t kChoiceInput[] = u"选择输入";

// The input kind the chooser shows for a stored kind: choice for "DT" and "D".
QString inputKindShown(const QString& findType);
// The input kind an entry is locked to: choice for dates, the courier and
// the shipper, direct for the rest.
QString lockedInputKind(const ClientFieldChoice& choice);

// The three fields every configuration keeps: the order number, the
// address and the remarks. Their caption cannot be cleared and their
// position not given to another field.
bool isKeyField(const QString& fieldName);

// The fixed positions of the address and remarks lines.
inline constexpr int kAddressPosition = 21;
inline constexpr int kRemarksPosition = 26;

} // namespace qz
