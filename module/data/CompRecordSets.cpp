/*
 * Builds the closed in-memory record sets of the compensation screen. Each function passes a
 * packet's field definitions and a table of display settings to create, which has DefineFields lay
 * the fields out in packet order. Display-text handlers are attached afterwards, because
 * SetGetText looks fields up by name and so needs them to exist. Two pairs of sets share a field
 * table through a helper and then differ in visibility or handlers. Type and size come from the
 * packet, so a table here decides how a field looks, never what it holds.
 */
#include "data/CompRecordSets.h"

#include "data/DisplayRules.h"
#include "data/FieldDecl.h"
#include "platform/TClientDataSet.h"
#include "rpc/PacketFields.h"

namespace fcm52000::data {

namespace {

constexpr Shown Yes = Shown::Yes;
constexpr Shown No = Shown::No;

// Edit mask given to CDREDUCONT in both cdsCompensacao and cdsNovaComp, kept in one place so that
// the code is edited alike in the two sets.
const char *const kContCorrMask = ">aaa;0; ";

// A record set whose fields are those of a packet, shown as `views` say.
platform::TClientDataSet *create(const char *name, QObject *owner,
                                 const QList<rpc::FieldDef> &packet,
                                 std::initializer_list<FieldDecl> views)
{
    // The data set belongs to `owner` from the start, so if DefineFields throws on a misspelt view
    // name the half-built set is still released with its owner.
    auto *dataSet = new platform::TClientDataSet(QString::fromUtf8(name), owner);
    DefineFields(dataSet, packet, views);
    return dataSet;
}

// cdsBoletosRec and cdsBoletosMarcados share their fields, as cdsDebitos and cdsLancMarcados.
platform::TClientDataSet *createBoletosRec(const char *name, QObject *owner)
{
    // VRITEMCOMPPAG carries a label although it is hidden here: CreateCdsBoletosMarcados makes it
    // visible later, and the label is what then heads it. Handlers are left to the callers,
    // because the two sets differ in them.
    return create(name, owner, rpc::packets::boletosRec(), {
        Show("DTVENBOLREC", "Vencimento"),
        Show("DOCUMENTO", "Doc./Série"),
        Show("NRINSJURCLIE", "Inscrição"),
        Show("NMRAZSOCCLIE", "Cliente"),
        Show("NRSEQVENREC", "Conta"),
        Show("NRPARCELAREC", "Parc."),
        Show("NMTPBAIXAREC", "Tipo de Baixa"),
        Show("VRFINALBREC", "Valor Líquido"),
        Hide("VRITEMCOMPPAG", "Vr. Compensado"),
        Hide("IDMARCADO").Fixed(),
    });
}

// Unlike createBoletosRec, this helper also attaches the money rule, so cdsDebitos and
// cdsLancMarcados both have it.
platform::TClientDataSet *createDebitos(const char *name, QObject *owner)
{
    // NRMOVIDEBI is shown without a label, so it goes by its own field name.
    platform::TClientDataSet *dataSet = create(name, owner, rpc::packets::debitos(), {
        Show("DTMOVIDEBI", "Data"),
        Show("DSTPDEBIBANC", "Tipo"),
        Show("DSMOVIDEBI", "Descrição"),
        Show("VRMOVIDEBI", "Valor"),
        Show("NRMOVIDEBI"),
        Hide("IDMARCADO").Fixed(),
    });
    SetGetText(dataSet, {"VRMOVIDEBI"}, MoneyGetText());
    return dataSet;
}

} // namespace

platform::TClientDataSet *CreateCdsCompensacao(QObject *owner, const shell::TMessages &msgs)
{
    // The order of these entries has no effect, since the fields follow the packet. A packet field
    // with no entry, such as VRTOTALCOMPPAG or DADOSCOMP, is still created but stays hidden.
    platform::TClientDataSet *cds = create("cdsCompensacao", owner, rpc::packets::compensacao(), {
        Show("DTCOMPENCTPAG", "Data da Compensação"),
        Show("DTVENBOLPAG", "Vencimento"),
        Show("NMRAZSOCFORN", "Fornecedor"),
        Show("DOCUMENTO", "Doc./Série"),
        Show("NRSEQVENPAG", "Conta"),
        Show("NRPARCELAPAG", "Parc."),
        Show("VRATUAPAG", "Valor Conta"),
        Show("VRFINALBPAG", "Valor Líquido"),
        Hide("QTITENSCOMPPAG", "Qte. Rec"),
        Hide("IDSTATPAG", "Status"),
        Hide("CDAJUCTREC").Width(4),
        Hide("CDAJUCTPAG").Width(4),
        Hide("CDREDUCONT").Mask(kContCorrMask),
    });
    // VRTOTALCOMPPAG is hidden but gets the money rule as well, so its display text matches the
    // other amounts wherever it is read.
    SetGetText(cds, {"VRATUAPAG", "VRFINALBPAG", "VRTOTALCOMPPAG"}, MoneyGetText());
    // This handler and the next keep a reference to `msgs`, not a copy, so the texts are looked up
    // each time a field is displayed.
    SetGetText(cds, {"IDSTATPAG"}, StatusGetText(msgs));
    // The caption joins DADOSCOMP with VRTOTALCOMPPAG of the same row, so both fields have to stay
    // in the packet even though neither has a column.
    SetGetText(cds, {"DADOSCOMP"}, CaptionGetText(msgs));
    return cds;
}

// The message texts are not needed here; the parameter keeps the signature equal to that of the
// other creating functions.
platform::TClientDataSet *CreateCdsBoletosPag(QObject *owner, const shell::TMessages &)
{
    // The amounts occur twice: VRORIGINAL and VRLIQUIDO are hidden, right-aligned and 25 wide,
    // while VRORIGPAG and VRFINALBPAG are the visible ones that receive the money rule below.
    platform::TClientDataSet *cds = create("cdsBoletosPag", owner, rpc::packets::boletosPag(), {
        Hide("IDMARCADO").Fixed(),
        Show("VENCIMENTO", "Vencimento"),
        Show("DOCUMENTO", "Doc./Série").Width(15),
        Show("NRINSJURFORN", "Inscrição"),
        Show("NMRAZSOCFORN", "Fornecedor"),
        Show("NRSEQVENPAG", "Conta"),
        Show("NRPARCELAPAG", "Parc."),
        Hide("VRORIGINAL", "Valor. Conta").Right().Width(25),
        Hide("VRLIQUIDO", "Valor. Líquido").Right().Width(25),
        Show("VRORIGPAG", "Valor Original"),
        Show("VRFINALBPAG", "Valor Líquido"),
        Hide("NMFILIAL", "Filial de Origem"),
    });
    SetGetText(cds, {"VRORIGPAG", "VRFINALBPAG"}, MoneyGetText());
    // The mask depends on IDTPIJURFORN of the same row, so suppliers of different person types can
    // be listed together. A null number shows nothing instead of the bare punctuation of a mask.
    SetGetText(cds, {"NRINSJURFORN"},
               RegistrationGetText(QStringLiteral("IDTPIJURFORN"), NullRegistration::Empty));
    return cds;
}

platform::TClientDataSet *CreateCdsBolPag(QObject *owner, const shell::TMessages &)
{
    // No display rule is attached, so VRORIGPAG and VRFINALBPAG appear in the field's own format
    // and not through FormatMoney.
    return create("cdsBolPag", owner, rpc::packets::bolPag(), {
        Show("DOCUMENTO", "Documento"),
        Show("NRSEQVENPAG", "Conta"),
        Show("NRPARCELAPAG", "Parc."),
        Show("VRORIGPAG", "Vr. Conta"),
        Show("VRFINALBPAG", "Vr. Líquido"),
    });
}

platform::TClientDataSet *CreateCdsBoletosRec(QObject *owner, const shell::TMessages &)
{
    platform::TClientDataSet *cds = createBoletosRec("cdsBoletosRec", owner);
    // VRITEMCOMPPAG is hidden in this set but formatted too, so its text follows the money pattern
    // if it is read or made visible.
    SetGetText(cds, {"VRFINALBREC", "VRITEMCOMPPAG"}, MoneyGetText());
    SetGetText(cds, {"NRINSJURCLIE"},
               RegistrationGetText(QStringLiteral("IDTPIJURCLIE"), NullRegistration::Empty));
    return cds;
}

platform::TClientDataSet *CreateCdsBoletosMarcados(QObject *owner, const shell::TMessages &)
{
    platform::TClientDataSet *cds = createBoletosRec("cdsBoletosMarcados", owner);
    // The shared table hides the offset amount, so it has to be turned on after the fields exist.
    // This is the one difference in visibility from cdsBoletosRec.
    cds->FieldByName(QStringLiteral("VRITEMCOMPPAG"))->SetVisible(true);
    return cds;
}

platform::TClientDataSet *CreateCdsDebitos(QObject *owner, const shell::TMessages &)
{
    return createDebitos("cdsDebitos", owner);
}

platform::TClientDataSet *CreateCdsLancMarcados(QObject *owner, const shell::TMessages &)
{
    platform::TClientDataSet *cds = createDebitos("cdsLancMarcados", owner);
    // The loop runs over the finished field list, so a field added to the shared table or to the
    // packet is hidden here without further change.
    for (int i = 0; i < cds->FieldCount(); ++i)
        cds->Fields(i)->SetVisible(false);
    return cds;
}

platform::TClientDataSet *CreateCdsAjBolPag(QObject *owner, const shell::TMessages &)
{
    return create("cdsAjBolPag", owner, rpc::packets::ajBolPag(), {
        Show("CDAJUCTPAG").Width(4),
    });
}

platform::TClientDataSet *CreateCdsPossuiAjuste(QObject *owner, const shell::TMessages &)
{
    // Fields of the packet that are not named here are created hidden, so code can still read them
    // by name.
    return create("cdsPossuiAjuste", owner, rpc::packets::possuiAjuste(), {
        Show("DTVENBOLREC", "Vencimento"),
        Show("NMRAZSOCCLIE", "Cliente"),
        Show("VRFINALBREC", "Valor Líquido"),
    });
}

platform::TClientDataSet *CreateCdsNovaComp(QObject *owner, const shell::TMessages &)
{
    // One row of this set goes to the server as a packet when a compensation is generated or
    // deleted. The hidden fields matter as much as the visible ones, because hiding affects
    // display and not the data.
    return create("cdsNovaComp", owner, rpc::packets::novaComp(), {
        Show("DTCOMPENCTPAG", "Data da Compensação"),
        Show("NRLANCCOMPPAG"),
        Hide("CDAJUCTREC").Width(4),
        Hide("QTITENSCOMPPAG", "Qte. Rec"),
        Hide("CDAJUCTPAG").Width(4),
        Hide("CDREDUCONT").Mask(kContCorrMask),
    });
}

} // namespace fcm52000::data
