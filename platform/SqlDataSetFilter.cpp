// The filter over the held rows.
#include "SqlDataSetShared.h"

#include "JetDialect.h"
#include <QRegularExpression>
#include <functional>

// ---- filter expressions ----

struct SqlFilterNode {
    // Not uses only left. And and Or use both children. Compare uses op and value, and Like uses
    // the like pattern. field stays -1 until applyFilter resolves fieldName.
    enum Kind { And, Or, Not, Compare, Like, IsNull } kind = Compare;
    std::shared_ptr<SqlFilterNode> left, right;
    QString fieldName;
    int field = -1;
    QString op;     // = <> < > <= >=
    QVariant value; // QString, double, bool or null
    QRegularExpression like;
};

namespace
{

// Parses by recursive descent over the tokens, with spaces removed. Or binds loosest, then And,
// then Not and parentheses, then a single comparison. So "a=1 or b=2 and c=3" becomes a=1 or (b=2
// and c=3).
class FilterParser
{
public:
    using Node = std::shared_ptr<SqlFilterNode>;
    explicit FilterParser(const QString &text) : m_text(text)
    {
        for (const SqlToken &t : tokenizeSql(text)) {
            if (t.kind != SqlToken::Space)
                m_tokens.append(t);
        }
    }

    Node parse()
    {
        Node node = orExpr();
        // Tokens left over after a full expression fail the parse, as in "a=1 b=2".
        if (m_pos < m_tokens.size())
            fail();
        return node;
    }

private:
    [[noreturn]] void fail() const
    {
        throw SqlError(QStringLiteral("Invalid filter expression: %1").arg(m_text));
    }
    QString text(int i) const { return m_tokens.at(i).text(m_text); }
    bool isWord(const char *word) const
    {
        return m_pos < m_tokens.size() && m_tokens.at(m_pos).kind == SqlToken::Word &&
               text(m_pos).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const char *symbol) const
    {
        return m_pos < m_tokens.size() && m_tokens.at(m_pos).kind == SqlToken::Symbol &&
               text(m_pos) == QLatin1String(symbol);
    }
    Node make(SqlFilterNode::Kind kind, Node left = {}, Node right = {})
    {
        auto node = std::make_shared<SqlFilterNode>();
        node->kind = kind;
        node->left = std::move(left);
        node->right = std::move(right);
        return node;
    }
    // Or and And both loop, so chains group from the left: "a=1 or b=2 or c=3" becomes ((a=1 or
    // b=2) or c=3).
    Node orExpr()
    {
        Node node = andExpr();
        while (isWord("or")) {
            ++m_pos;
            node = make(SqlFilterNode::Or, node, andExpr());
        }
        return node;
    }
    Node andExpr()
    {
        Node node = unary();
        while (isWord("and")) {
            ++m_pos;
            node = make(SqlFilterNode::And, node, unary());
        }
        return node;
    }
    Node unary()
    {
        if (isWord("not")) {
            ++m_pos;
            return make(SqlFilterNode::Not, unary());
        }
        if (isSymbol("(")) {
            ++m_pos;
            Node node = orExpr();
            if (!isSymbol(")"))
                fail();
            ++m_pos;
            return node;
        }
        return comparison();
    }
    Node comparison()
    {
        if (m_pos >= m_tokens.size())
            fail();
        const SqlToken &name = m_tokens.at(m_pos);
        // The field may be a bare word or a quoted name. unquoteName gives the name that
        // fieldIndex is later asked for.
        if (name.kind != SqlToken::Word && name.kind != SqlToken::QuotedName)
            fail();
        Node node = make(SqlFilterNode::Compare);
        node->fieldName = unquoteName(text(m_pos));
        ++m_pos;
        if (isWord("is")) {
            ++m_pos;
            bool negate = false;
            if (isWord("not")) {
                negate = true;
                ++m_pos;
            }
            if (!isWord("null"))
                fail();
            ++m_pos;
            node->kind = SqlFilterNode::IsNull;
            // "is not null" becomes a Not node around IsNull, so rowPasses needs no separate case
            // for it.
            return negate ? make(SqlFilterNode::Not, node) : node;
        }
        if (isWord("like")) {
            ++m_pos;
            const QVariant pattern = literal();
            if (pattern.typeId() != QMetaType::QString)
                fail();
            QString re;
            // * and % match any run, and _ and ? match one character. Everything else is escaped
            // to stand for itself. So 'ab*' becomes "ab.*", which, anchored and case-insensitive,
            // matches "ABC" but not "xabc".
            for (const QChar c : pattern.toString()) {
                if (c == u'*' || c == u'%')
                    re += QStringLiteral(".*");
                else if (c == u'_' || c == u'?')
                    re += u'.';
                else
                    re += QRegularExpression::escape(QString(c));
            }
            node->kind = SqlFilterNode::Like;
            node->like = QRegularExpression(QRegularExpression::anchoredPattern(re),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
            return node;
        }
        static const QStringList ops = {
            QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("<"),
            QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">=")};
        if (m_pos >= m_tokens.size() || m_tokens.at(m_pos).kind != SqlToken::Symbol ||
            !ops.contains(text(m_pos)))
            fail();
        // "!=" is stored as "<>", so compareResult and rowPasses only ever see six operators.
        node->op = text(m_pos) == u"!=" ? QStringLiteral("<>") : text(m_pos);
        ++m_pos;
        node->value = literal();
        return node;
    }
    QVariant literal()
    {
        if (m_pos >= m_tokens.size())
            fail();
        const SqlToken &tok = m_tokens.at(m_pos);
        QString t = text(m_pos);
        ++m_pos;
        // A string literal loses its quotes, and doubled quotes are undoubled, so 'O''Brien' gives
        // O'Brien. Every number is read as a double.
        if (tok.kind == SqlToken::String) {
            t = t.mid(1, t.size() - 2);
            t.replace(QStringLiteral("''"), QStringLiteral("'"));
            return t;
        }
        if (tok.kind == SqlToken::Number)
            return t.toDouble();
        // A minus counts only directly before a number, giving a negative double.
        if (tok.kind == SqlToken::Symbol && t == u"-" && m_pos < m_tokens.size() &&
            m_tokens.at(m_pos).kind == SqlToken::Number)
            return -text(m_pos++).toDouble();
        if (tok.kind == SqlToken::Word) {
            if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                return true;
            if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                return false;
            if (t.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
                return QVariant();
        }
        // Any other token cannot start a literal. fail() is noreturn, so no value is returned
        // here.
        fail();
    }

    QString m_text;
    QList<SqlToken> m_tokens;
    int m_pos = 0;
};

// Maps a three-way comparison onto the stored operator. The last line serves only ">=", because
// the parser admits no other operator.
bool compareResult(int cmp, const QString &op)
{
    if (op == u"=")
        return cmp == 0;
    if (op == u"<>")
        return cmp != 0;
    if (op == u"<")
        return cmp < 0;
    if (op == u">")
        return cmp > 0;
    if (op == u"<=")
        return cmp <= 0;
    return cmp >= 0;
}

} // namespace

void SqlDataSet::setFilter(const QString &filter)
{
    std::shared_ptr<SqlFilterNode> tree;
    // The text is parsed before any member changes, so an invalid filter throws and leaves the
    // previous filter in place. Blank text clears the tree, which makes every row visible.
    if (!filter.trimmed().isEmpty())
        tree = FilterParser(filter).parse();
    m_filter = filter;
    m_filterTree = tree;
    // A new filter takes effect at once only while the set is active and filtering is on. The
    // cursor then moves to the first visible row.
    if (isActive() && m_filtered) {
        checkBrowseMode();
        applyFilter();
        m_cur = m_visible.isEmpty() ? -1 : 0;
        m_bof = true;
        m_eof = m_visible.isEmpty();
        if (!controlsDisabled())
            emit dataSetChanged();
    }
}

void SqlDataSet::setFiltered(bool on)
{
    if (m_filtered == on)
        return;
    // checkBrowseMode runs before the flag changes, so the state is settled before the view is
    // rebuilt.
    if (isActive())
        checkBrowseMode();
    m_filtered = on;
    if (isActive()) {
        applyFilter();
        // Like the recordset it stands for, a new filter makes the first row current.
        m_cur = m_visible.isEmpty() ? -1 : 0;
        m_bof = true;
        m_eof = m_visible.isEmpty();
        if (!controlsDisabled())
            emit dataSetChanged();
    }
}

void SqlDataSet::applyFilter()
{
    // m_visible is rebuilt as m_rows indexes in ascending order. locateByIndex binary-searches it
    // and relies on that order.
    m_visible.clear();
    const bool use = m_filtered && m_filterTree;
    if (use) {
        // Resolve field names now: the filter may have been set before the fields were known.
        std::function<void(SqlFilterNode *)> resolve = [&](SqlFilterNode *node) {
            if (!node)
                return;
            if (node->kind == SqlFilterNode::Compare || node->kind == SqlFilterNode::Like ||
                node->kind == SqlFilterNode::IsNull) {
                // An unknown name throws. Field indexes are resolved again on each apply, so they
                // follow the current field list.
                node->field = fieldIndex(node->fieldName);
                if (node->field < 0)
                    throw SqlError(
                        QStringLiteral("Field '%1' not found in the filter").arg(node->fieldName));
            }
            resolve(node->left.get());
            resolve(node->right.get());
        };
        resolve(m_filterTree.get());
    }
    m_visible.reserve(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i) {
        if (!use || rowPasses(i))
            m_visible.append(i);
    }
}

bool SqlDataSet::rowPasses(int row) const
{
    // Needs fields already resolved by applyFilter, and is called only while a tree exists.
    std::function<bool(const SqlFilterNode *)> eval = [&](const SqlFilterNode *n) -> bool {
        switch (n->kind) {
        case SqlFilterNode::And:
            return eval(n->left.get()) && eval(n->right.get());
        case SqlFilterNode::Or:
            return eval(n->left.get()) || eval(n->right.get());
        case SqlFilterNode::Not:
            return !eval(n->left.get());
        case SqlFilterNode::IsNull:
            return m_rows.isNull(row, n->field);
        case SqlFilterNode::Like: {
            // A null cell never matches LIKE. Other cells match on their display text, so a number
            // 12 matches '1*'.
            if (m_rows.isNull(row, n->field))
                return false;
            return n->like.match(textOf(m_fields.at(n->field).kind, m_rows.value(row, n->field)))
                .hasMatch();
        }
        case SqlFilterNode::Compare:
            break;
        }
        const SqlRowStore::Cell cell = m_rows.cell(row, n->field);
        // Against a null literal, "=" passes null cells and "<>" passes non-null cells. Every
        // other operator fails.
        if (isNullValue(n->value))
            return n->op == u"=" ? cell.isNull() : (n->op == u"<>" && !cell.isNull());
        // Against a non-null literal, a null cell fails every operator, "<>" included.
        if (cell.isNull())
            return false;
        const FieldKind kind = m_fields.at(n->field).kind;
        const bool textField =
            kind != FieldKind::Integer && kind != FieldKind::Float && kind != FieldKind::Boolean;
        if (textField && cell.tag == SqlRowStore::Text && n->value.typeId() == QMetaType::QString &&
            cell.isAscii()) {
            // The common case (LearnLevel='A') compared in place, as the text would compare.
            const QString *rhs = static_cast<const QString *>(n->value.constData());
            // Case-insensitive, like the general text path below, but without building a QString
            // from the cell.
            return compareResult(cell.latin1().compare(*rhs, Qt::CaseInsensitive), n->op);
        }
        const QVariant v = cell.toVariant();
        const bool numericField = kind == FieldKind::Integer || kind == FieldKind::Float ||
                                  kind == FieldKind::Boolean || isNumericType(v) ||
                                  v.typeId() == QMetaType::Bool;
        if (numericField) {
            bool ok = true;
            // A bool literal counts as 1 or 0. A string literal is used only if it reads as a
            // number: an Integer field against '7' compares as 7, but against 'abc' ok is false
            // and the text comparison below is used.
            const double rhs = n->value.typeId() == QMetaType::Bool
                                   ? (n->value.toBool() ? 1.0 : 0.0)
                                   : n->value.toDouble(&ok);
            if (ok) {
                const double lhs =
                    v.typeId() == QMetaType::Bool ? (v.toBool() ? 1.0 : 0.0) : v.toDouble();
                return compareResult(lhs < rhs ? -1 : (lhs > rhs ? 1 : 0), n->op);
            }
        }
        // A numeric literal is formatted as textOf formats doubles, so 5 compares with the text
        // "5".
        const QString rhs = n->value.typeId() == QMetaType::Double
                                ? QString::number(n->value.toDouble(), 'g', 15)
                                : n->value.toString();
        return compareResult(textOf(kind, v).compare(rhs, Qt::CaseInsensitive), n->op);
    };
    return eval(m_filterTree.get());
}
