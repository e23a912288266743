#include "data/CompRecordSets.h"

#include "data/DisplayRules.h"
#include "data/FieldDecl.h"
#include "platform/TClientDataSet.h"

namespace fcm52000::data {

namespace {

constexpr Shown Yes = Shown::Yes;
constexpr Shown No = Shown::No;

const char *const kContCorrMask = ">aaa;0; ";

platform::TClientDataSet *create(const char *name, QObject *owner,
                                 std::initializer_list<FieldDecl> fields)
{
    auto *dataSet = new platform::TClientDataSet(QString::fromUtf8(name), owner);
    DefineFields(dataSet, fields);
    return dataSet;
}

// cdsBoletosRec and cdsBoletosMarcados share their fields, as cdsDebitos and cdsLancMarcados.
platform::TClientDataSet *createBoletosRec(const char *name, QObject *owner)
{
    return create(name, owner, {
        Date("DTVENBOLREC", "Vencimento", Yes),
        Str("DOCUMENTO", 26, "Doc./Série", Yes),
        Str("NRINSJURCLIE", 20, "Inscrição", Yes),
        Str("NMRAZSOCCLIE", 50, "Cliente", Yes),
        Str("NRSEQVENREC", 2, "Conta", Yes),
        Str("NRPARCELAREC", 2, "Parc.", Yes),
        Str("NMTPBAIXAREC", 50, "Tipo de Baixa", Yes),
        Float("VRFINALBREC", "Valor Líquido", Yes),
        Float("VRITEMCOMPPAG", "Vr. Compensado", No),
        Str("IDMARCADO", 1, nullptr, No).Fixed(),
        Str("CDFILIBOLREC", 4, nullptr, No),
        Str("NRLANBOLREC", 10, nullptr, No),
        Str("CDTPBAIXAREC", 2, nullptr, No),
        Str("IDTPIJURCLIE", 1, nullptr, No),
        Str("CDCLIENTE", 21, nullptr, No),
        Str("CDFILIAL", 4, nullptr, No),
        Str("NRLANCTONF", 10, nullptr, No),
        Str("CDFIMOVFLREC", 4, nullptr, No),
        Str("CDCLASSFINA", 6, nullptr, No),
        Date("DTMOVFLUXO", nullptr, No),
        Float("VRORIGREC", nullptr, No),
        Str("CDEMPRESA", 2, nullptr, No),
        Date("DTENTRSAID", nullptr, No),
    });
}

platform::TClientDataSet *createDebitos(const char *name, QObject *owner)
{
    platform::TClientDataSet *dataSet = create(name, owner, {
        Date("DTMOVIDEBI", "Data", Yes),
        Str("DSTPDEBIBANC", 30, "Tipo", Yes),
        Str("CDTPDEBIBANC", 4, nullptr, No),
        Str("DSMOVIDEBI", 40, "Descrição", Yes),
        Float("VRMOVIDEBI", "Valor", Yes),
        Str("CDREDUCONT", 3, nullptr, No),
        Str("CDEMPRESA", 2, nullptr, No),
        Str("NRMOVIDEBI", 10, nullptr, Yes),
        Str("IDMARCADO", 1, nullptr, No).Fixed(),
    });
    SetGetText(dataSet, {"VRMOVIDEBI"}, MoneyGetText());
    return dataSet;
}

} // namespace

platform::TClientDataSet *CreateCdsCompensacao(QObject *owner, const shell::TMessages &msgs)
{
    platform::TClientDataSet *cds = create("cdsCompensacao", owner, {
        Date("DTCOMPENCTPAG", "Data da Compensação", Yes),
        Date("DTVENBOLPAG", "Vencimento", Yes),
        Str("NMRAZSOCFORN", 40, "Fornecedor", Yes),
        Str("DOCUMENTO", 26, "Doc./Série", Yes),
        Str("NRSEQVENPAG", 2, "Conta", Yes),
        Str("NRPARCELAPAG", 2, "Parc.", Yes),
        Str("NRLANCCOMPPAG", 10, nullptr, No),
        Float("VRATUAPAG", "Valor Conta", Yes),
        Float("VRFINALBPAG", "Valor Líquido", Yes),
        Float("QTITENSCOMPPAG", "Qte. Rec", No),
        Str("IDSTATPAG", 1, "Status", No),
        Str("CDEMPRESA", 2, nullptr, No),
        Str("CDFILIAL", 4, nullptr, No),
        Str("NRLANBOLPAG", 10, nullptr, No),
        Str("CDOPERLANCCOMCP", 12, nullptr, No),
        Date("DTLANCCOMPPAG", nullptr, No),
        Str("CDFORNECED", 21, nullptr, No),
        Str("CDTPBAIXAREC", 2, nullptr, No),
        Str("CDTPBAIXAPAG", 2, nullptr, No),
        Str("CDAJUCTREC", 4, nullptr, No).Width(4),
        Str("CDAJUCTPAG", 4, nullptr, No).Width(4),
        Str("CDREDUCONT", 3, nullptr, No).Mask(kContCorrMask),
        Date("DTBAIXACOMP", nullptr, No),
        Str("CDFILIBAIXAREC", 4, nullptr, No),
        Str("NRBAIXAREC", 10, nullptr, No),
        Str("CDFILIBAIXAPAG", 4, nullptr, No),
        Str("NRBAIXAPAG", 10, nullptr, No),
        Str("IDTPITUTLCOMPAG", 1, nullptr, No),
        Float("VRTOTALCOMPPAG", nullptr, No),
        Str("NRINSJURFORN", 20, nullptr, No),
        Str("IDTPIJURFORN", 1, nullptr, No),
        Str("NMOPERADOR", 40, nullptr, No),
        Str("DSAJUCTPAG", 40, nullptr, No),
        Str("NMTPBAIXAPAG", 50, nullptr, No),
        Str("DSAJUCTREC", 40, nullptr, No),
        Str("NMTPBAIXAREC", 50, nullptr, No),
        Str("CDBANCO", 3, nullptr, No),
        Str("CDAGENCIA", 5, nullptr, No),
        Str("CDCONTCORR", 10, nullptr, No),
        Str("CDPICTCONT", 20, nullptr, No),
        Str("CDPICTAGEN", 10, nullptr, No),
        Str("NRNOTAFISC", 20, nullptr, No),
        Str("CDSERIEENTR", 5, nullptr, No),
        Str("DADOSCOMP", 21, nullptr, No),
    });
    SetGetText(cds, {"VRATUAPAG", "VRFINALBPAG", "VRTOTALCOMPPAG"}, MoneyGetText());
    SetGetText(cds, {"IDSTATPAG"}, StatusGetText(msgs));
    SetGetText(cds, {"DADOSCOMP"}, CaptionGetText(msgs));
    return cds;
}

platform::TClientDataSet *CreateCdsBoletosPag(QObject *owner, const shell::TMessages &)
{
    platform::TClientDataSet *cds = create("cdsBoletosPag", owner, {
        Str("IDMARCADO", 1, nullptr, No).Fixed(),
        Str("VENCIMENTO", 8, "Vencimento", Yes),
        Str("DOCUMENTO", 26, "Doc./Série", Yes).Width(15),
        Str("NRINSJURFORN", 20, "Inscrição", Yes),
        Str("NMRAZSOCFORN", 40, "Fornecedor", Yes),
        Str("NRSEQVENPAG", 2, "Conta", Yes),
        Str("NRPARCELAPAG", 2, "Parc.", Yes),
        Str("VRORIGINAL", 40, "Valor. Conta", No).Right().Width(25),
        Str("VRLIQUIDO", 40, "Valor. Líquido", No).Right().Width(25),
        Float("VRORIGPAG", "Valor Original", Yes),
        Float("VRFINALBPAG", "Valor Líquido", Yes),
        Str("CDFIMOVFLPAG", 4, nullptr, No),
        Date("DTENTRSAID", nullptr, No),
        Str("CDCLASSFINA", 6, nullptr, No),
        Date("DTMOVFLUXO", nullptr, No),
        Str("CDEMPRESA", 2, nullptr, No),
        Date("DTVENBOLPAG", nullptr, No),
        Str("NRNOTAFISC", 20, nullptr, No),
        Str("CDSERIEENTR", 5, nullptr, No),
        Str("CDFILIRECE", 4, nullptr, No),
        Str("NMFILIAL", 30, "Filial de Origem", No),
        Str("CDFILIBPAG", 4, nullptr, No),
        Str("NRLANBOLPAG", 10, nullptr, No),
        Str("IDTPIJURFORN", 1, nullptr, No),
        Str("CDFORNECED", 21, nullptr, No),
        Str("CDFILIAL", 4, nullptr, No),
        Str("NRLANCTONF", 10, nullptr, No),
    });
    SetGetText(cds, {"VRORIGPAG", "VRFINALBPAG"}, MoneyGetText());
    SetGetText(cds, {"NRINSJURFORN"},
               RegistrationGetText(QStringLiteral("IDTPIJURFORN"), NullRegistration::Empty));
    return cds;
}

platform::TClientDataSet *CreateCdsBolPag(QObject *owner, const shell::TMessages &)
{
    return create("cdsBolPag", owner, {
        Str("DOCUMENTO", 26, "Documento", Yes),
        Str("CDFILIAL", 4, nullptr, No),
        Str("NRLANCTONF", 10, nullptr, No),
        Str("NRSEQVENPAG", 2, "Conta", Yes),
        Str("NRPARCELAPAG", 2, "Parc.", Yes),
        Str("CDFILIBPAG", 4, nullptr, No),
        Str("NRLANBOLPAG", 10, nullptr, No),
        Float("VRORIGPAG", "Vr. Conta", Yes),
        Float("VRFINALBPAG", "Vr. Líquido", Yes),
        Date("DTMOVFLUXO", nullptr, No),
        Str("CDCLASSFINA", 6, nullptr, No),
        Str("CDFIMOVFLPAG", 4, nullptr, No),
        Date("DTENTRSAID", nullptr, No),
    });
}

platform::TClientDataSet *CreateCdsBoletosRec(QObject *owner, const shell::TMessages &)
{
    platform::TClientDataSet *cds = createBoletosRec("cdsBoletosRec", owner);
    SetGetText(cds, {"VRFINALBREC", "VRITEMCOMPPAG"}, MoneyGetText());
    SetGetText(cds, {"NRINSJURCLIE"},
               RegistrationGetText(QStringLiteral("IDTPIJURCLIE"), NullRegistration::Empty));
    return cds;
}

platform::TClientDataSet *CreateCdsBoletosMarcados(QObject *owner, const shell::TMessages &)
{
    platform::TClientDataSet *cds = createBoletosRec("cdsBoletosMarcados", owner);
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
    for (int i = 0; i < cds->FieldCount(); ++i)
        cds->Fields(i)->SetVisible(false);
    return cds;
}

platform::TClientDataSet *CreateCdsAjBolPag(QObject *owner, const shell::TMessages &)
{
    return create("cdsAjBolPag", owner, {
        Str("CDAJUCTPAG", 4, nullptr, Yes).Width(4),
    });
}

platform::TClientDataSet *CreateCdsPossuiAjuste(QObject *owner, const shell::TMessages &)
{
    return create("cdsPossuiAjuste", owner, {
        Date("DTVENBOLREC", "Vencimento", Yes),
        Str("NMRAZSOCCLIE", 50, "Cliente", Yes),
        Float("VRFINALBREC", "Valor Líquido", Yes),
    });
}

platform::TClientDataSet *CreateCdsNovaComp(QObject *owner, const shell::TMessages &)
{
    return create("cdsNovaComp", owner, {
        Date("DTCOMPENCTPAG", "Data da Compensação", Yes),
        Str("NRLANCCOMPPAG", 10, nullptr, Yes),
        Str("CDEMPRESA", 2, nullptr, No),
        Str("CDFILIAL", 4, nullptr, No),
        Str("NRLANBOLPAG", 10, nullptr, No),
        Str("CDOPERLANCCOMCP", 12, nullptr, No),
        Date("DTLANCCOMPPAG", nullptr, No),
        Str("CDFORNECED", 21, nullptr, No),
        Str("CDTPBAIXAREC", 2, nullptr, No),
        Str("CDTPBAIXAPAG", 2, nullptr, No),
        Str("CDAJUCTREC", 4, nullptr, No).Width(4),
        Float("QTITENSCOMPPAG", "Qte. Rec", No),
        Str("CDAJUCTPAG", 4, nullptr, No).Width(4),
        Str("CDREDUCONT", 3, nullptr, No).Mask(kContCorrMask),
        Date("DTBAIXACOMP", nullptr, No),
        Str("CDFILIBAIXAREC", 4, nullptr, No),
        Str("NRBAIXAREC", 10, nullptr, No),
        Str("CDFILIBAIXAPAG", 4, nullptr, No),
        Str("NRBAIXAPAG", 10, nullptr, No),
        Str("IDTPITUTLCOMPAG", 1, nullptr, No),
        Float("VRTOTALCOMPPAG", nullptr, No),
    });
}

} // namespace fcm52000::data
