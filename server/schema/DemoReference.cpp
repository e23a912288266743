/*
 * Writes the fixed reference rows of the demo database from constant arrays and gives out the
 * codes of some of them. Each fill function turns array entries into DemoBuilder inserts, and the
 * code lists read the same arrays, so both stay in step. fillReference is the entry point and
 * inserts companies before the operator access and bank accounts that name them. Rows in the two
 * idle arrays are inserted but left out of the code lists. Arrays refer to each other by plain
 * text codes that nothing here checks, so a changed code must be changed wherever it is repeated.
 */
#include "DemoReference.h"
#include "PasswordHash.h"
#include "RegistrationNumbers.h"

namespace server::schema::demo {

namespace {

// The code is repeated in kBranches, in both account arrays and in the access list for OPER2, so
// renumbering a company means editing those too.
struct Company
{
    const char *code;
    const char *name;
};

const Company kCompanies[] = {
    {"01", "Comercial Andrade Ltda"},
    {"02", "Indústria Paulista de Alimentos S.A."},
    {"03", "Distribuidora Nordeste Ltda"},
};

struct Branch
{
    const char *code;
    const char *name;
    // Must equal a kCompanies code character for character: branchesOf compares whole texts, so
    // "1" would not find the branches of "01".
    const char *company;
};

const Branch kBranches[] = {
    {"0001", "Matriz São Paulo", "01"},
    {"0002", "Filial Campinas", "01"},
    {"0003", "Fábrica Jundiaí", "02"},
    {"0004", "Filial Recife", "03"},
};

struct Person
{
    const char *code;
    const char *type; // F or J
    // Holds no check digits, because registration() appends them. The length must fit the type:
    // checkDigit reads one digit per weight, so a shorter base would be indexed past its end.
    const char *base; // 9 (CPF) or 12 (CNPJ) digits
    const char *legalName;
    const char *tradeName;
};

// supplierCodes() returns these in array order, so a new supplier belongs at its place by code.
// One that must stay out of that list goes in kIdleSuppliers.
const Person kSuppliers[] = {
    {"F001", "J", "112223330001", "Metalúrgica Três Irmãos Ltda", "Três Irmãos"},
    {"F002", "J", "457812900001", "Transportes Ribeirão Preto S.A.", "TransRibeirão"},
    {"F003", "F", "123456789", "José Antônio da Silva", "José Antônio Fretes"},
    {"F004", "J", "998877660001", "Papelaria Ação Comércio Ltda", "Papelaria Ação"},
    {"F005", "J", "334455660002", "Embalagens São Jorge Ltda", "São Jorge Embalagens"},
    {"F006", "F", "987654321", "Márcia Helena Gonçalves", "Márcia Consultoria"},
};

// Suppliers without any document in any company.
const Person kIdleSuppliers[] = {
    {"F007", "J", "246801350001", "Gráfica Horizonte Ltda", "Horizonte"},
};

const Person kClients[] = {
    {"C001", "J", "221133440001", "Supermercados Bom Preço Ltda", "Bom Preço"},
    {"C002", "J", "556677880001", "Padaria Pão de Açúcar Ltda", "Pão de Açúcar"},
    {"C003", "F", "111444777", "Ana Luíza Conceição", "Ana Luíza"},
    {"C004", "J", "778899000001", "Restaurante Sabor Caseiro Ltda", "Sabor Caseiro"},
    {"C005", "J", "123987450001", "Mercearia São Benedito Ltda", "São Benedito"},
    {"C006", "F", "246813579", "Paulo Sérgio Araújo", "Paulo Araújo"},
    {"C007", "J", "135792460003", "Atacadão Nordestino S.A.", "Atacadão"},
    {"C008", "J", "864209750001", "Cantina Italiana Bella Ltda", "Bella Cantina"},
};

// A pattern shows where the hyphen falls in an account or agency number. Both are empty for banks
// 104 and 756, so the demo holds banks with and without patterns.
struct Bank
{
    const char *code;
    const char *name;
    const char *accountPattern;
    const char *branchPattern;
};

const Bank kBanks[] = {
    {"001", "Banco do Brasil S.A.", "99999999-a", "9999-a"},
    {"237", "Banco Bradesco S.A.", "9999999-9", "9999-9"},
    {"341", "Itaú Unibanco S.A.", "99999-9", "9999"},
    {"104", "Caixa Econômica Federal", "", ""},
    {"756", "Banco Cooperativo Sicoob", "", ""},
};

// Joins a company to a bank by their codes. The code must be unique across kAccounts and
// kIdleAccounts together, since both go to CONTCORR and the code also ends the ledger number built
// in fillAccount.
struct Account
{
    const char *code;
    const char *company;
    const char *bank;
    const char *agency;
    const char *number;
    const char *description;
};

// Agency and number are written without the hyphen of the bank's pattern but with the same count
// of characters: at bank 001, "3064X" fits "9999-a" and "12345678X" fits "99999999-a". Moving an
// account to another bank therefore means rewriting both values.
const Account kAccounts[] = {
    {"001", "01", "001", "3064X", "12345678X", "BB Movimento"},
    {"002", "01", "341", "0912", "543210", "Itaú Cobrança"},
    {"003", "02", "237", "24587", "00456781", "Bradesco Fábrica"},
    {"004", "02", "104", "1234", "0001234567", "Caixa Folha"},
    {"005", "03", "756", "3001", "98765", "Sicoob Recife"},
};

// Accounts without postings: company 01's account at a bank without patterns.
const Account kIdleAccounts[] = {
    {"006", "01", "104", "4321", "0009876543", "Caixa Pagamentos"},
};

// One shape serves five tables of different width. The column list given to fillCodes decides
// whether the flags are written, so an entry may leave the unused ones empty.
struct Code
{
    const char *code;
    const char *name;
    const char *flag;
    const char *secondFlag;
};

const Code kPayableSettlements[] = {
    {"01", "Compensação entre contas", "P", ""},
    {"02", "Pagamento em dinheiro", "N", ""},
    {"03", "Encontro de contas com fornecedor", "P", ""},
    {"04", "Pagamento via CNAB", "C", ""},
};

const Code kReceivableSettlements[] = {
    {"01", "Compensação entre contas", "P", ""},
    {"02", "Cobrança bancária", "N", ""},
    {"03", "Encontro de contas com cliente", "P", ""},
    {"04", "Recebimento em carteira", "N", ""},
};

// The first flag is D on the rows that reduce the amount and A on the one that raises it. The
// second is S on 0005 alone.
const Code kPayableAdjustments[] = {
    {"0001", "Desconto por compensação", "D", "N"},       {"0002", "Desconto comercial", "D", "N"},
    {"0003", "Abatimento negociado", "D", "N"},           {"0004", "Acréscimo de juros", "A", "N"},
    {"0005", "Desconto financeiro automático", "D", "S"},
};

const Code kReceivableAdjustments[] = {
    {"0001", "Desconto por compensação", "D", "N"}, {"0002", "Desconto comercial", "D", "N"},
    {"0003", "Abatimento negociado", "D", "N"},     {"0004", "Multa por atraso", "A", "N"},
    {"0005", "Desconto de pontualidade", "D", "S"},
};

// Both flags are empty because fillTypes passes two columns for this table, and fillCodes then
// skips them.
const Code kDebitTypes[] = {
    {"01", "Tarifa bancária", "", ""},
    {"02", "Débito automático", "", ""},
    {"03", "IOF", "", ""},
    {"04", "Juros de cheque especial", "", ""},
};

// The names contain accented letters, so they are decoded explicitly as UTF-8; a Latin-1
// conversion would turn "São" into "SÃ£o".
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Only the first character of the type is tested, and anything but F is treated as a CNPJ. F003
// has base 123456789 and becomes 12345678909; F001 has base 112223330001 and becomes
// 11222333000181.
QString registration(const Person &person)
{
    return *person.type == 'F' ? cpfFromBase(text(person.base)) : cnpjFromBase(text(person.base));
}

// Companies go in first because each branch row names one. Every branch gets the same processing
// date, passed as ISO text such as 2024-03-15 to suit the text dates of SQLite.
void fillCompanies(DemoBuilder &builder, QDate today)
{
    for (const Company &c : kCompanies) {
        builder.insert(QStringLiteral("EMPRESA"),
                       {QStringLiteral("CDEMPRESA"), QStringLiteral("NMEMPRESA")},
                       {text(c.code), text(c.name)});
    }
    for (const Branch &b : kBranches) {
        builder.insert(QStringLiteral("FILIAL"),
                       {QStringLiteral("CDFILIAL"), QStringLiteral("NMFILIAL"),
                        QStringLiteral("CDEMPRESA"), QStringLiteral("DTPROCESSO")},
                       {text(b.code), text(b.name), text(b.company), today.toString(Qt::ISODate)});
    }
}

void fillOperators(DemoBuilder &builder, const QString &password)
{
    // Hashed once and shared, so both operators sign in with the same password and their rows hold
    // the same hash.
    const QString hash = hashPassword(password);
    const QStringList columns = {QStringLiteral("CDOPERADOR"), QStringLiteral("NMOPERADOR"),
                                 QStringLiteral("DSSENHA")};
    builder.insert(QStringLiteral("OPERADOR"), columns,
                   {QStringLiteral("ADMIN"), QStringLiteral("Administrador do Sistema"), hash});
    builder.insert(QStringLiteral("OPERADOR"), columns,
                   {QStringLiteral("OPER2"), QStringLiteral("Maria Conceição Souza"), hash});
    const QStringList access = {QStringLiteral("CDOPERADOR"), QStringLiteral("CDEMPRESA")};
    // ADMIN follows kCompanies, so a company added there is opened to it automatically. The list
    // for OPER2 is written out and has to be extended by hand.
    for (const Company &c : kCompanies)
        builder.insert(QStringLiteral("OPEREMPRESA"), access,
                       {QStringLiteral("ADMIN"), text(c.code)});
    // OPER2 has no access to company 03.
    for (const char *company : {"01", "02"})
        builder.insert(QStringLiteral("OPEREMPRESA"), access,
                       {QStringLiteral("OPER2"), text(company)});
}

void fillSupplier(DemoBuilder &builder, const Person &p)
{
    builder.insert(
        QStringLiteral("FORNECEDOR"),
        {QStringLiteral("CDFORNECED"), QStringLiteral("IDTPIJURFORN"),
         QStringLiteral("NRINSJURFORN"), QStringLiteral("NMFANTFORN"),
         QStringLiteral("NMRAZSOCFORN")},
        {text(p.code), text(p.type), registration(p), text(p.tradeName), text(p.legalName)});
}

// Idle suppliers pass through the same insert as the others, so their rows look alike; the
// difference lies only in supplierCodes(), which omits them.
void fillPeople(DemoBuilder &builder)
{
    for (const Person &p : kSuppliers)
        fillSupplier(builder, p);
    for (const Person &p : kIdleSuppliers)
        fillSupplier(builder, p);
    for (const Person &p : kClients) {
        builder.insert(
            QStringLiteral("CLIENTE"),
            {QStringLiteral("CDCLIENTE"), QStringLiteral("IDTPIJURCLIE"),
             QStringLiteral("NRINSJURCLIE"), QStringLiteral("NMFANTCLIE"),
             QStringLiteral("NMRAZSOCCLIE")},
            {text(p.code), text(p.type), registration(p), text(p.tradeName), text(p.legalName)});
    }
}

// The ledger number is derived from the account code, so account 001 gets 1.1.1.02.001 and
// distinct codes give distinct ledger numbers.
void fillAccount(DemoBuilder &builder, const Account &a)
{
    builder.insert(
        QStringLiteral("CONTCORR"),
        {QStringLiteral("CDREDUCONT"), QStringLiteral("CDEMPRESA"), QStringLiteral("CDBANCO"),
         QStringLiteral("CDAGENCIA"), QStringLiteral("CDCONTCORR"), QStringLiteral("DSCONTCORR"),
         QStringLiteral("CDCONTCTBL")},
        {text(a.code), text(a.company), text(a.bank), text(a.agency), text(a.number),
         text(a.description), QStringLiteral("1.1.1.02.%1").arg(text(a.code))});
}

// Banks precede the accounts that refer to them by code.
void fillBanks(DemoBuilder &builder)
{
    for (const Bank &b : kBanks) {
        builder.insert(
            QStringLiteral("BANCO"),
            {QStringLiteral("CDBANCO"), QStringLiteral("NMBANCO"), QStringLiteral("CDPICTCONT"),
             QStringLiteral("CDPICTAGEN")},
            {text(b.code), text(b.name), text(b.accountPattern), text(b.branchPattern)});
    }
    for (const Account &a : kAccounts)
        fillAccount(builder, a);
    for (const Account &a : kIdleAccounts)
        fillAccount(builder, a);
}

// Columns must be in the order code, name, flag, second flag, because values are matched to them
// by position. Two, three or four columns give as many values; a fifth would be left without one.
void fillCodes(DemoBuilder &builder, const QString &table, const QStringList &columns,
               const Code *codes, int count)
{
    for (int i = 0; i < count; ++i) {
        QVariantList values = {text(codes[i].code), text(codes[i].name)};
        if (columns.size() > 2)
            values += text(codes[i].flag);
        if (columns.size() > 3)
            values += text(codes[i].secondFlag);
        builder.insert(table, columns, values);
    }
}

// Takes the length from the array type, so adding an entry needs no count to be updated. The call
// inside passes five arguments and thus reaches the overload above, not this template again.
template<int N>
void fillCodes(DemoBuilder &builder, const QString &table, const QStringList &columns,
               const Code (&codes)[N])
{
    fillCodes(builder, table, columns, codes, N);
}

void fillTypes(DemoBuilder &builder)
{
    fillCodes(builder, QStringLiteral("TIPOBAIXAPAG"),
              {QStringLiteral("CDTPBAIXAPAG"), QStringLiteral("NMTPBAIXAPAG"),
               QStringLiteral("IDBAIXAUTILP")},
              kPayableSettlements);
    fillCodes(builder, QStringLiteral("TIPOBAIXAREC"),
              {QStringLiteral("CDTPBAIXAREC"), QStringLiteral("NMTPBAIXAREC"),
               QStringLiteral("IDBAIXAUTILR")},
              kReceivableSettlements);
    fillCodes(builder, QStringLiteral("TIPOAJPAGAR"),
              {QStringLiteral("CDAJUCTPAG"), QStringLiteral("DSAJUCTPAG"),
               QStringLiteral("IDAJUCTPAG"), QStringLiteral("IDTPAJPAGAR")},
              kPayableAdjustments);
    fillCodes(builder, QStringLiteral("TIPOAJRECEBER"),
              {QStringLiteral("CDAJUCTREC"), QStringLiteral("DSAJUCTREC"),
               QStringLiteral("IDAJUCTREC"), QStringLiteral("IDTPAJRECEBER")},
              kReceivableAdjustments);
    fillCodes(builder, QStringLiteral("TPDEBIBANC"),
              {QStringLiteral("CDTPDEBIBANC"), QStringLiteral("DSTPDEBIBANC")}, kDebitTypes);
    // A single parameter row with key 1. Its values are passed as integers, unlike the texts used
    // for the code tables.
    builder.insert(QStringLiteral("GERAL_REC"),
                   {QStringLiteral("CDGERAL"), QStringLiteral("QTDIAANTBOLR"),
                    QStringLiteral("QTDIAAPOBOLR")},
                   {1, 30, 60});
}

} // namespace

// Leaves out kIdleSuppliers on purpose: a caller that creates documents for every code returned
// here keeps F007 without any.
QStringList supplierCodes()
{
    QStringList codes;
    for (const Person &p : kSuppliers)
        codes += text(p.code);
    return codes;
}

QStringList clientCodes()
{
    QStringList codes;
    for (const Person &p : kClients)
        codes += text(p.code);
    return codes;
}

// Company 01 gives 001 and 002 but not 006, which sits in kIdleAccounts and must stay without
// postings. An unknown company gives an empty list, not an error.
QStringList accountsOf(const QString &company)
{
    QStringList codes;
    for (const Account &a : kAccounts) {
        if (text(a.company) == company)
            codes += text(a.code);
    }
    return codes;
}

// Company 01 gives 0001 and 0002, while 02 and 03 give one branch each. An unknown company gives
// an empty list.
QStringList branchesOf(const QString &company)
{
    QStringList codes;
    for (const Branch &b : kBranches) {
        if (text(b.company) == company)
            codes += text(b.code);
    }
    return codes;
}

// Keep companies ahead of operators and banks, whose rows carry company codes. People and types
// name no other row inserted here, so their place is free.
void fillReference(DemoBuilder &builder, QDate today, const QString &password)
{
    fillCompanies(builder, today);
    fillOperators(builder, password);
    fillPeople(builder);
    fillBanks(builder);
    fillTypes(builder);
}

} // namespace server::schema::demo
