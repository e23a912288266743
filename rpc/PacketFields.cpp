/*
 * Builds the field lists on first use and ties each one to the record set names that use it. Small
 * helpers turn a column name, a kind and a length into a FieldDef; each list function keeps its
 * list in a function-local static and hands out a const reference to it. all() pairs every record
 * set name with a pointer to the function that gives its fields, so two names can share one list.
 * Nothing changes after it is built, and C++ lets only one thread build each static while others
 * wait.
 */
#include "rpc/PacketFields.h"

namespace rpc::packets {

namespace {


// A text column; `size` is its length in characters, not bytes of UTF-8. The name is read as
// Latin-1, so keep column names to plain ASCII.
FieldDef str(const char *name, int size)
{
    return {QString::fromLatin1(name), rpc::FieldKind::String, size};
}

// A number column, which travels as a double. Size 0, because lengths apply to texts only.
FieldDef flt(const char *name)
{
    return {QString::fromLatin1(name), rpc::FieldKind::Float, 0};
}

// A date column. It also travels as a double, so only the kind tells a reader to turn 1.5 into
// 31/12/1899 12:00 instead of showing a number.
FieldDef dat(const char *name)
{
    return {QString::fromLatin1(name), rpc::FieldKind::DateTime, 0};
}

} // namespace

// The returned reference stays valid until the program ends, so callers need not copy the list.
// Rows carry values without names: inserting or moving an entry shifts the column of all the
// entries after it.
const QList<FieldDef> &compensacao()
{
    static const QList<FieldDef> fields = {
        dat("DTCOMPENCTPAG"),      dat("DTVENBOLPAG"),       str("NMRAZSOCFORN", 40),
        str("DOCUMENTO", 26),      str("NRSEQVENPAG", 2),    str("NRPARCELAPAG", 2),
        str("NRLANCCOMPPAG", 10),  flt("VRATUAPAG"),         flt("VRFINALBPAG"),
        flt("QTITENSCOMPPAG"),     str("IDSTATPAG", 1),      str("CDEMPRESA", 2),
        str("CDFILIAL", 4),        str("NRLANBOLPAG", 10),   str("CDOPERLANCCOMCP", 12),
        dat("DTLANCCOMPPAG"),      str("CDFORNECED", 21),    str("CDTPBAIXAREC", 2),
        str("CDTPBAIXAPAG", 2),    str("CDAJUCTREC", 4),     str("CDAJUCTPAG", 4),
        str("CDREDUCONT", 3),      dat("DTBAIXACOMP"),       str("CDFILIBAIXAREC", 4),
        str("NRBAIXAREC", 10),     str("CDFILIBAIXAPAG", 4), str("NRBAIXAPAG", 10),
        str("IDTPITUTLCOMPAG", 1), flt("VRTOTALCOMPPAG"),    str("NRINSJURFORN", 20),
        str("IDTPIJURFORN", 1),    str("NMOPERADOR", 40),    str("DSAJUCTPAG", 40),
        str("NMTPBAIXAPAG", 50),   str("DSAJUCTREC", 40),    str("NMTPBAIXAREC", 50),
        str("CDBANCO", 3),         str("CDAGENCIA", 5),      str("CDCONTCORR", 10),
        str("CDPICTCONT", 20),     str("CDPICTAGEN", 10),    str("NRNOTAFISC", 20),
        str("CDSERIEENTR", 5),     str("DADOSCOMP", 21),
    };
    return fields;
}

// Some columns come twice, as text and as a typed value: VENCIMENTO is a text of 8 while
// DTVENBOLPAG is a date, and VRORIGINAL is a text while VRORIGPAG is a number. Code that
// calculates or sorts needs the typed one.
const QList<FieldDef> &boletosPag()
{
    static const QList<FieldDef> fields = {
        str("IDMARCADO", 1),     str("VENCIMENTO", 8),    str("DOCUMENTO", 26),
        str("NRINSJURFORN", 20), str("NMRAZSOCFORN", 40), str("NRSEQVENPAG", 2),
        str("NRPARCELAPAG", 2),  str("VRORIGINAL", 40),   str("VRLIQUIDO", 40),
        flt("VRORIGPAG"),        flt("VRFINALBPAG"),      str("CDFIMOVFLPAG", 4),
        dat("DTENTRSAID"),       str("CDCLASSFINA", 6),   dat("DTMOVFLUXO"),
        str("CDEMPRESA", 2),     dat("DTVENBOLPAG"),      str("NRNOTAFISC", 20),
        str("CDSERIEENTR", 5),   str("CDFILIRECE", 4),    str("NMFILIAL", 30),
        str("CDFILIBPAG", 4),    str("NRLANBOLPAG", 10),  str("IDTPIJURFORN", 1),
        str("CDFORNECED", 21),   str("CDFILIAL", 4),      str("NRLANCTONF", 10),
    };
    return fields;
}

// all() gives this list to two record sets, so a change here alters both, and their rows keep the
// same column positions.
const QList<FieldDef> &boletosRec()
{
    static const QList<FieldDef> fields = {
        dat("DTVENBOLREC"),      str("DOCUMENTO", 26),   str("NRINSJURCLIE", 20),
        str("NMRAZSOCCLIE", 50), str("NRSEQVENREC", 2),  str("NRPARCELAREC", 2),
        str("NMTPBAIXAREC", 50), flt("VRFINALBREC"),     flt("VRITEMCOMPPAG"),
        str("IDMARCADO", 1),     str("CDFILIBOLREC", 4), str("NRLANBOLREC", 10),
        str("CDTPBAIXAREC", 2),  str("IDTPIJURCLIE", 1), str("CDCLIENTE", 21),
        str("CDFILIAL", 4),      str("NRLANCTONF", 10),  str("CDFIMOVFLREC", 4),
        str("CDCLASSFINA", 6),   dat("DTMOVFLUXO"),      flt("VRORIGREC"),
        str("CDEMPRESA", 2),     dat("DTENTRSAID"),
    };
    return fields;
}

// Also shared by two record sets in all(); the same care applies as for boletosRec().
const QList<FieldDef> &debitos()
{
    static const QList<FieldDef> fields = {
        dat("DTMOVIDEBI"),     str("DSTPDEBIBANC", 30), str("CDTPDEBIBANC", 4),
        str("DSMOVIDEBI", 40), flt("VRMOVIDEBI"),       str("CDREDUCONT", 3),
        str("CDEMPRESA", 2),   str("NRMOVIDEBI", 10),   str("IDMARCADO", 1),
    };
    return fields;
}

const QList<FieldDef> &ajBolPag()
{
    static const QList<FieldDef> fields = {str("CDAJUCTPAG", 4)};
    return fields;
}

// The three columns have the same kind and size as in boletosRec(), but sit at other positions:
// VRFINALBREC is column 2 here and 7 there.
const QList<FieldDef> &possuiAjuste()
{
    static const QList<FieldDef> fields = {
        dat("DTVENBOLREC"),
        str("NMRAZSOCCLIE", 50),
        flt("VRFINALBREC"),
    };
    return fields;
}

const QList<FieldDef> &duplicata()
{
    static const QList<FieldDef> fields = {str("IDMARCADO", 1), str("NRDUPLICATA", 10)};
    return fields;
}

// Both columns are numbers, so they arrive as doubles even when the values are whole.
const QList<FieldDef> &geralRec()
{
    static const QList<FieldDef> fields = {flt("QTDIAANTBOLR"), flt("QTDIAAPOBOLR")};
    return fields;
}

// Each of these columns is in compensacao() too, with the same kind and size but in another order:
// NRLANCCOMPPAG is column 1 here and 6 there. Copy between the two by name, not by position, and
// change a size in both lists.
const QList<FieldDef> &novaComp()
{
    static const QList<FieldDef> fields = {
        dat("DTCOMPENCTPAG"),      str("NRLANCCOMPPAG", 10), str("CDEMPRESA", 2),
        str("CDFILIAL", 4),        str("NRLANBOLPAG", 10),   str("CDOPERLANCCOMCP", 12),
        dat("DTLANCCOMPPAG"),      str("CDFORNECED", 21),    str("CDTPBAIXAREC", 2),
        str("CDTPBAIXAPAG", 2),    str("CDAJUCTREC", 4),     flt("QTITENSCOMPPAG"),
        str("CDAJUCTPAG", 4),      str("CDREDUCONT", 3),     dat("DTBAIXACOMP"),
        str("CDFILIBAIXAREC", 4),  str("NRBAIXAREC", 10),    str("CDFILIBAIXAPAG", 4),
        str("NRBAIXAPAG", 10),     str("IDTPITUTLCOMPAG", 1), flt("VRTOTALCOMPPAG"),
    };
    return fields;
}

// A subset of boletosPag() in its own order, with equal kinds and sizes; here too a copy has to go
// by name.
const QList<FieldDef> &bolPag()
{
    static const QList<FieldDef> fields = {
        str("DOCUMENTO", 26),   str("CDFILIAL", 4),     str("NRLANCTONF", 10),
        str("NRSEQVENPAG", 2),  str("NRPARCELAPAG", 2), str("CDFILIBPAG", 4),
        str("NRLANBOLPAG", 10), flt("VRORIGPAG"),       flt("VRFINALBPAG"),
        dat("DTMOVFLUXO"),      str("CDCLASSFINA", 6),  str("CDFIMOVFLPAG", 4),
        dat("DTENTRSAID"),
    };
    return fields;
}

// The entries hold function pointers, so building this table builds none of the field lists; each
// is made when its function is first called.
const QList<PacketDef> &all()
{
    static const QList<PacketDef> packets = {
        {QStringLiteral("cdsCompensacao"), &compensacao},
        {QStringLiteral("cdsBoletosPag"), &boletosPag},
        {QStringLiteral("cdsBoletosRec"), &boletosRec},
        {QStringLiteral("cdsBoletosMarcados"), &boletosRec},
        {QStringLiteral("cdsDebitos"), &debitos},
        {QStringLiteral("cdsLancMarcados"), &debitos},
        {QStringLiteral("cdsAjBolPag"), &ajBolPag},
        {QStringLiteral("cdsPossuiAjuste"), &possuiAjuste},
        {QStringLiteral("cdsDuplicata"), &duplicata},
        {QStringLiteral("cdsGeral_Rec"), &geralRec},
        {QStringLiteral("cdsNovaComp"), &novaComp},
        {QStringLiteral("cdsBolPag"), &bolPag},
    };
    return packets;
}

} // namespace rpc::packets
