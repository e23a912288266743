/*
 * Turns tables of field descriptions into real fields of a client data set. A description is made
 * by Str, Float or Date when the table itself gives the type, or by Show and Hide when the type
 * comes from a packet definition. Both DefineFields overloads end in defineField, which adds the
 * field and applies its display properties. SetGetText comes last, since it looks up fields that
 * must already have been added.
 */
#include "data/FieldDecl.h"

#include "platform/TClientDataSet.h"

#include <algorithm>
#include <stdexcept>

namespace fcm52000::data {

namespace {

// Sets what the public makers have in common. Width, alignment, fixed flag and mask keep their
// defaults until the caller chains Width, Right, Fixed or Mask.
FieldDecl makeDecl(const char *name, platform::TFieldType type, int size, const char *label,
                   Shown shown)
{
    FieldDecl field;
    field.name = QString::fromUtf8(name);
    field.type = type;
    field.size = size;
    // A null label becomes an empty string, which defineField takes as "keep the field's own
    // name".
    field.label = label ? QString::fromUtf8(label) : QString();
    field.shown = shown;
    return field;
}

platform::TField *addField(platform::TClientDataSet *dataSet, const FieldDecl &decl)
{
    // The size matters for strings alone; the float and date branches ignore it. The string case
    // leaves the switch so that the function ends in a return on every path.
    switch (decl.type) {
    case platform::TFieldType::ftFloat:
        return dataSet->AddFloatField(decl.name);
    case platform::TFieldType::ftDateTime:
        return dataSet->AddDateTimeField(decl.name);
    case platform::TFieldType::ftString:
        break;
    }
    return dataSet->AddStringField(decl.name, decl.size);
}

// Label, width, alignment and mask are set only when the description gives them, so the field's
// own defaults survive otherwise. Visibility and the fixed flag are always written.
void defineField(platform::TClientDataSet *dataSet, const FieldDecl &decl)
{
    platform::TField *field = addField(dataSet, decl);
    if (!decl.label.isEmpty())
        field->SetDisplayLabel(decl.label);
    field->SetVisible(decl.shown == Shown::Yes);
    if (decl.displayWidth > 0)
        field->SetDisplayWidth(decl.displayWidth);
    field->SetFixedChar(decl.fixed);
    if (decl.rightAligned)
        field->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (!decl.editMask.isEmpty())
        field->SetEditMask(decl.editMask);
}

} // namespace

FieldDecl Str(const char *name, int size, const char *label, Shown shown)
{
    return makeDecl(name, platform::TFieldType::ftString, size, label, shown);
}

FieldDecl Float(const char *name, const char *label, Shown shown)
{
    // The size of 0 is a filler, as addField does not read it for this type.
    return makeDecl(name, platform::TFieldType::ftFloat, 0, label, shown);
}

FieldDecl Date(const char *name, const char *label, Shown shown)
{
    return makeDecl(name, platform::TFieldType::ftDateTime, 0, label, shown);
}

void DefineFields(platform::TClientDataSet *dataSet, std::initializer_list<FieldDecl> fields)
{
    for (const FieldDecl &decl : fields)
        defineField(dataSet, decl);
}

FieldDecl Show(const char *name, const char *label)
{
    // Type and size are placeholders that the packet overload of DefineFields overwrites. Passed
    // to the other overload, this entry would become a string field of size 0.
    return makeDecl(name, platform::TFieldType::ftString, 0, label, Shown::Yes);
}

FieldDecl Hide(const char *name, const char *label)
{
    return makeDecl(name, platform::TFieldType::ftString, 0, label, Shown::No);
}

void DefineFields(platform::TClientDataSet *dataSet, const QList<rpc::FieldDef> &packet,
                  std::initializer_list<FieldDecl> views)
{
    // All entries are checked before the first field is added, so a misspelt name throws while the
    // data set still has no fields from this call.
    for (const FieldDecl &view : views) {
        const bool known = std::any_of(packet.begin(), packet.end(), [&](const rpc::FieldDef &f) {
            return f.name == view.name;
        });
        if (!known)
            throw std::logic_error(QStringLiteral("%1: campo %2 não está no pacote")
                                       .arg(dataSet->Name(), view.name).toStdString());
    }
    for (const rpc::FieldDef &def : packet) {
        // The first entry with the name wins; a second one for the same field would pass the check
        // above and have no effect.
        const auto view = std::find_if(views.begin(), views.end(),
                                       [&](const FieldDecl &v) { return v.name == def.name; });
        // The entry is copied because the table is constant and its type and size are replaced
        // below. A field without an entry starts from a hidden description whose name is filled in
        // next.
        FieldDecl decl = view != views.end() ? *view : makeDecl("", {}, 0, nullptr, Shown::No);
        decl.name = def.name;
        // The packet decides type and size, so the field always fits the data that SetData will
        // load.
        decl.type = platform::FieldTypeOf(def.kind);
        decl.size = def.size;
        defineField(dataSet, decl);
    }
}

void SetGetText(platform::TClientDataSet *dataSet, std::initializer_list<const char *> names,
                const platform::TFieldGetTextEvent &handler)
{
    // Each name must belong to a field already added, because the result of the lookup is used at
    // once. The assignment replaces a handler set earlier.
    for (const char *name : names)
        dataSet->FieldByName(QString::fromUtf8(name))->OnGetText = handler;
}

} // namespace fcm52000::data
