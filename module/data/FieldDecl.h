#pragma once
// A field of a record set or lookup query described as data: the field lists are tables.

#include "platform/TField.h"
#include "rpc/Packet.h"

#include <QString>
#include <QList>
#include <initializer_list>

namespace platform { class TClientDataSet; }

namespace fcm52000::data {

enum class Shown { No, Yes };

struct FieldDecl
{
    QString name;
    platform::TFieldType type = platform::TFieldType::ftString;
    int size = 0;              // characters, for strings
    QString label;             // empty: the field goes by its name
    Shown shown = Shown::Yes;
    int displayWidth = 0;      // 0: from the size
    bool fixed = false;
    bool rightAligned = false;
    QString editMask;

    FieldDecl &Width(int width) { displayWidth = width; return *this; }
    FieldDecl &Fixed() { fixed = true; return *this; }
    FieldDecl &Right() { rightAligned = true; return *this; }
    FieldDecl &Mask(const QString &mask) { editMask = mask; return *this; }
};

FieldDecl Str(const char *name, int size, const char *label, Shown shown);
FieldDecl Float(const char *name, const char *label, Shown shown);
FieldDecl Date(const char *name, const char *label, Shown shown);

// Adds the fields in order, each with its properties, to a closed record set.
void DefineFields(platform::TClientDataSet *dataSet, std::initializer_list<FieldDecl> fields);

// How a field of a packet is shown; its type and size come from the packet's definition.
FieldDecl Show(const char *name, const char *label = nullptr);
FieldDecl Hide(const char *name, const char *label = nullptr);
// Adds the fields of `packet` in its order to a closed record set, each with the display
// properties of its entry in `views` (a field without one is hidden and goes by its name).
// An entry that names no field of the packet throws std::logic_error: a misspelt name must not
// pass unnoticed.
void DefineFields(platform::TClientDataSet *dataSet, const QList<rpc::FieldDef> &packet,
                  std::initializer_list<FieldDecl> views);

// Gives every named field of `dataSet` the same display-text handler.
void SetGetText(platform::TClientDataSet *dataSet, std::initializer_list<const char *> names,
                const platform::TFieldGetTextEvent &handler);

} // namespace fcm52000::data
