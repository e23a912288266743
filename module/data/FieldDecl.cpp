#include "data/FieldDecl.h"

#include "platform/TClientDataSet.h"

namespace fcm52000::data {

namespace {

FieldDecl makeDecl(const char *name, platform::TFieldType type, int size, const char *label,
                   Shown shown)
{
    FieldDecl field;
    field.name = QString::fromUtf8(name);
    field.type = type;
    field.size = size;
    field.label = label ? QString::fromUtf8(label) : QString();
    field.shown = shown;
    return field;
}

platform::TField *addField(platform::TClientDataSet *dataSet, const FieldDecl &decl)
{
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

} // namespace

FieldDecl Str(const char *name, int size, const char *label, Shown shown)
{
    return makeDecl(name, platform::TFieldType::ftString, size, label, shown);
}

FieldDecl Float(const char *name, const char *label, Shown shown)
{
    return makeDecl(name, platform::TFieldType::ftFloat, 0, label, shown);
}

FieldDecl Date(const char *name, const char *label, Shown shown)
{
    return makeDecl(name, platform::TFieldType::ftDateTime, 0, label, shown);
}

void DefineFields(platform::TClientDataSet *dataSet, std::initializer_list<FieldDecl> fields)
{
    for (const FieldDecl &decl : fields) {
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
}

void SetGetText(platform::TClientDataSet *dataSet, std::initializer_list<const char *> names,
                const platform::TFieldGetTextEvent &handler)
{
    for (const char *name : names)
        dataSet->FieldByName(QString::fromUtf8(name))->OnGetText = handler;
}

} // namespace fcm52000::data
