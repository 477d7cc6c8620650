#include "parser.h"

#include <array>

#include "functions.h"
#include "operators.h"
#include "state.h"
#include "tokenizer.h"

namespace {

constexpr int kStateCount = 30;

// Grammar symbols, from the loosest binding to the tightest.
enum Symbol : std::uint8_t { Expr, Term, Power, Signed, Operand, Primary, kSymbolCount };

enum class Act : std::uint8_t { SyntaxError, Shift, ShiftOp, Reduce, Accept };

struct Action {
  Act act = Act::SyntaxError;
  std::uint8_t target = 0;  // the state to shift to, or the rule to reduce by
  char code = 0;            // operator code stored by ShiftOp
};

constexpr Action Shift(std::uint8_t state) { return {Act::Shift, state, 0}; }
constexpr Action ShiftOp(std::uint8_t state, char code) { return {Act::ShiftOp, state, code}; }
constexpr Action Reduce(std::uint8_t rule) { return {Act::Reduce, rule, 0}; }
constexpr Action Accept() { return {Act::Accept, 0, 0}; }
constexpr Action SyntaxError() { return {}; }

struct TokenAction {
  Token token;
  Action action;
};

// A state's decisions: the listed tokens, and what every other token does.
struct StateRow {
  Action otherwise;
  std::array<TokenAction, 10> on;
  std::size_t count;
};

constexpr StateRow Row(Action otherwise, std::initializer_list<TokenAction> on) {
  StateRow row{otherwise, {}, 0};
  for (TokenAction entry : on) row.on[row.count++] = entry;
  return row;
}

// An operand is expected.
constexpr StateRow kOperandExpected = Row(SyntaxError(), {
    {TokMinus, Shift(5)}, {TokOpenParen, Shift(9)}, {TokNumber, Shift(10)},
    {TokCellRef, Shift(7)}, {TokFunction, Shift(11)}});

// An Expr inside parentheses may go on with an additive operator.
constexpr StateRow InnerExpr(std::uint8_t close_state) {
  return Row(SyntaxError(), {
      {TokPlus, ShiftOp(12, kOpPlus)}, {TokMinus, Shift(13)}, {TokOr, ShiftOp(12, kOpOr)},
      {TokAnd, ShiftOp(12, kOpAnd)}, {TokPar, ShiftOp(12, kOpPar)}, {TokQar, ShiftOp(12, kOpQar)},
      {TokDev, ShiftOp(12, kOpDev)}, {TokCloseParen, Shift(close_state)}});
}

// A Term may go on with a multiplicative operator; otherwise it is reduced by
// the state's own rule.
constexpr StateRow TermAction(std::uint8_t rule) {
  return Row(Reduce(rule), {
      {TokTimes, Shift(14)}, {TokDivide, ShiftOp(15, kOpDivide)}, {TokMod, ShiftOp(15, kOpMod)},
      {TokDiag, ShiftOp(15, kOpDiag)}, {TokPhi, ShiftOp(15, kOpPhi)}, {TokRmod, ShiftOp(15, kOpRmod)},
      {TokImag, ShiftOp(15, kOpImag)}, {TokReal, ShiftOp(15, kOpReal)}, {TokPercent, ShiftOp(15, kOpPercent)}});
}

constexpr StateRow ReduceAlways(std::uint8_t rule) { return Row(Reduce(rule), {}); }
constexpr StateRow kUnused = Row(SyntaxError(), {});

// ORDER STATES: one row per parser state.
constexpr std::array<StateRow, kStateCount> kStateRows = {
    kOperandExpected,   // 0: start
    Row(SyntaxError(), {  // 1: an Expr at the outermost level
        {TokPlus, ShiftOp(12, kOpPlus)}, {TokMinus, Shift(13)}, {TokOr, ShiftOp(12, kOpOr)},
        {TokAnd, ShiftOp(12, kOpAnd)}, {TokGreater, ShiftOp(12, kOpGreater)}, {TokLess, ShiftOp(12, kOpLess)},
        {TokPar, ShiftOp(12, kOpPar)}, {TokQar, ShiftOp(12, kOpQar)}, {TokDev, ShiftOp(12, kOpDev)},
        {TokEnd, Accept()}}),
    TermAction(3),      // 2: a Term that may go on; Expr := Term
    ReduceAlways(6),    // 3: Power; Term := Power
    Row(Reduce(8), {{TokPower, Shift(16)}}),  // 4: Signed, maybe followed by "^"
    Row(SyntaxError(), {  // 5: unary minus; a second minus is not allowed
        {TokOpenParen, Shift(9)}, {TokNumber, Shift(10)}, {TokCellRef, Shift(7)},
        {TokFunction, Shift(11)}}),
    ReduceAlways(10),   // 6: Operand; Signed := Operand
    ReduceAlways(13),   // 7: cell reference
    ReduceAlways(12),   // 8: Primary; Operand := Primary
    kOperandExpected,   // 9: "("
    ReduceAlways(15),   // 10: number
    Row(SyntaxError(), {{TokOpenParen, Shift(20)}}),  // 11: function word
    kOperandExpected,   // 12: Expr and an additive operator
    kOperandExpected,   // 13: Expr and minus
    kOperandExpected,   // 14: Term and "*"
    kOperandExpected,   // 15: Term and a multiplicative operator
    kOperandExpected,   // 16: Signed and "^"
    ReduceAlways(9),    // 17: unary minus and Operand
    kUnused,            // 18
    InnerExpr(27),      // 19: "(" and Expr
    kOperandExpected,   // 20: function word and "("
    TermAction(1),      // 21: Expr, additive operator, Term
    TermAction(2),      // 22: Expr, minus, Term
    ReduceAlways(4),    // 23: Term "*" Power
    ReduceAlways(5),    // 24: Term, multiplicative operator, Power
    ReduceAlways(7),    // 25: Signed "^" Power
    kUnused,            // 26
    ReduceAlways(14),   // 27: "(" Expr ")"
    InnerExpr(29),      // 28: function word, "(", Expr
    ReduceAlways(16),   // 29: function word "(" Expr ")"
};

using ActionTable = std::array<std::array<Action, kTokenCount>, kStateCount>;

constexpr ActionTable ExpandActions() {
  ActionTable table{};
  for (int state = 0; state < kStateCount; ++state) {
    const StateRow &row = kStateRows[static_cast<std::size_t>(state)];
    for (Action &action : table[static_cast<std::size_t>(state)]) action = row.otherwise;
    for (std::size_t i = 0; i < row.count; ++i)
      table[static_cast<std::size_t>(state)][row.on[i].token] = row.on[i].action;
  }
  return table;
}

constexpr ActionTable kActions = ExpandActions();

// The state after a reduction, by the state the pops exposed and the rule's
// symbol. Pairs that cannot occur lead to state 0.
struct GotoRow {
  std::uint8_t exposed;
  std::array<std::uint8_t, kSymbolCount> next;  // Expr Term Power Signed Operand Primary
};
constexpr std::array<GotoRow, 9> kGotoRows = {{
    {0, {1, 2, 3, 4, 6, 8}},
    {5, {0, 0, 0, 0, 17, 8}},
    {9, {19, 2, 3, 4, 6, 8}},
    {12, {0, 21, 3, 4, 6, 8}},
    {13, {0, 22, 3, 4, 6, 8}},
    {14, {0, 0, 23, 4, 6, 8}},
    {15, {0, 0, 24, 4, 6, 8}},
    {16, {0, 0, 25, 4, 6, 8}},
    {20, {28, 2, 3, 4, 6, 8}},
}};

using GotoTable = std::array<std::array<std::uint8_t, kSymbolCount>, kStateCount>;

constexpr GotoTable ExpandGotos() {
  GotoTable table{};
  for (const GotoRow &row : kGotoRows) table[row.exposed] = row.next;
  return table;
}

constexpr GotoTable kGotos = ExpandGotos();

struct Rule {
  Symbol symbol;
  std::uint8_t pops;
};

// Indexed by rule number; there is no rule 0 or 11.
constexpr std::array<Rule, 17> kRules = {{
    {Expr, 0},
    {Expr, 3},     // 1: Expr := Expr additive-op Term
    {Expr, 3},     // 2: Expr := Expr minus Term
    {Expr, 1},     // 3: Expr := Term
    {Term, 3},     // 4: Term := Term times Power
    {Term, 3},     // 5: Term := Term multiplicative-op Power
    {Term, 1},     // 6: Term := Power
    {Power, 3},    // 7: Power := Signed "^" Power
    {Power, 1},    // 8: Power := Signed
    {Signed, 2},   // 9: Signed := unary-minus Operand
    {Signed, 1},   // 10: Signed := Operand
    {Expr, 0},
    {Operand, 1},  // 12: Operand := Primary
    {Primary, 1},  // 13: Primary := cell-reference
    {Primary, 3},  // 14: Primary := "(" Expr ")"
    {Primary, 1},  // 15: Primary := number
    {Primary, 4},  // 16: Primary := function "(" Expr ")"
}};

bool Accepted = false;

void PushEntry(const EvalStackEntry &entry) {
  if (Engine.StackTop == kEvalStackSize) {
    ReportFatalError("eval stack overrun");
    return;
  }
  Engine.EvalStack[Engine.StackTop++] = entry;
}

// Unchecked: every rule pops only what was pushed for its own right side.
EvalStackEntry PopEntry() { return Engine.EvalStack[--Engine.StackTop]; }

std::uint8_t TopState() { return Engine.EvalStack[Engine.StackTop - 1u].State; }

void ShiftTo(std::uint8_t state) {
  Engine.CurrentEntry.State = state;
  PushEntry(Engine.CurrentEntry);
  Engine.CurrentToken = NextToken();
}

// The engine keeps no cells: every cell is worth 0.
Float80 CellValue(char, std::uint8_t) { return 0; }

// Pops a binary rule's right operand, operator and left operand and computes
// the result into the working entry.
void ReduceBinary(std::uint8_t rule) {
  Float80 b = PopEntry().Value;
  char code = PopEntry().OpText.At(0);
  Float80 a = PopEntry().Value;
  Float80 &result = Engine.CurrentEntry.Value;
  switch (rule) {
    case 1: ApplyAdditiveOperator(code, a, b, result); break;
    case 2: result = a - b; break;
    case 4: result = a * b; break;
    case 5: ApplyMultiplicativeOperator(code, a, b, result); break;
    case 7: ApplyPower(a, b, result); break;
  }
}

// For each state that reduces by a one-entry rule whatever the token, that
// rule; 0 for every other state.
constexpr std::array<std::uint8_t, kStateCount> FindUnitReductions() {
  std::array<std::uint8_t, kStateCount> unit{};
  for (std::size_t state = 0; state < kStateCount; ++state) {
    const StateRow &row = kStateRows[state];
    if (row.count == 0 && row.otherwise.act == Act::Reduce && kRules[row.otherwise.target].pops == 1)
      unit[state] = row.otherwise.target;
  }
  return unit;
}

constexpr std::array<std::uint8_t, kStateCount> kUnitReductionOf = FindUnitReductions();

// A rule with one entry on its right side passes that entry on: popping it
// into the working entry and pushing it back with the new state comes down
// to changing the top entry's state in place. A state reached that way which
// itself reduces by such a rule whatever the token goes on at once, as the
// driver loop would.
void ReduceUnit(std::uint8_t rule) {
  EvalStackEntry &top = Engine.EvalStack[Engine.StackTop - 1u];
  const std::uint8_t exposed = Engine.EvalStack[Engine.StackTop - 2u].State;
  do {
    top.State = kGotos[exposed][kRules[rule].symbol];
    rule = kUnitReductionOf[top.State];
  } while (rule != 0);
  Engine.CurrentEntry = top;
}

void ReduceBy(std::uint8_t rule) {
  EvalStackEntry &entry = Engine.CurrentEntry;
  switch (rule) {
    case 1: case 2: case 4: case 5: case 7:
      ReduceBinary(rule);
      break;
    case 9: {  // Signed := unary-minus Operand
      Float80 operand = PopEntry().Value;
      PopEntry();
      entry.Value = -operand;
      break;
    }
    case 13:  // Primary := cell-reference
      entry = PopEntry();
      entry.Value = CellValue(entry.CellColumn, entry.CellRow);
      break;
    case 14:  // Primary := "(" Expr ")"
      PopEntry();
      entry = PopEntry();
      if (Engine.StackTop > 1) PopEntry();
      break;
    case 16: {  // Primary := function "(" Expr ")"
      PopEntry();
      entry = PopEntry();
      PopEntry();
      EvalStackEntry function = PopEntry();
      Engine.FunctionArgument = entry.Value;
      Engine.FunctionWord = function.OpText;
      ApplyFunction(entry.Value);
      break;
    }
    default:  // rules 3, 6, 8, 10, 12, 15 pass their one entry on
      ReduceUnit(rule);
      return;
  }
  entry.State = kGotos[TopState()][kRules[rule].symbol];
  PushEntry(entry);
}

void Perform(const Action &action) {
  switch (action.act) {
    case Act::Shift:
      ShiftTo(action.target);
      break;
    case Act::ShiftOp:
      Engine.CurrentEntry.OpText.Assign(std::string_view(&action.code, 1));
      ShiftTo(action.target);
      break;
    case Act::Reduce:
      ReduceBy(action.target);
      break;
    case Act::Accept:
      Accepted = true;
      break;
    case Act::SyntaxError:
      // Whatever the fault, a token the grammar does not expect is reported
      // as a parenthesis error.
      ReportFatalError("parentheses");
      break;
  }
}

}  // namespace

Float80 Evaluate(Text &text, std::uint16_t &status) {
  Accepted = false;
  Engine.FatalError = false;
  Engine.MathError = false;
  Engine.ErrorText.Clear();
  Engine.Formula = false;
  Engine.InputRest = UpperCaseText(text);
  Engine.StackTop = 0;
  PushEntry(EvalStackEntry{});
  Engine.CurrentToken = NextToken();
  // The test follows the action, so even a first token that already failed
  // gets its action.
  do {
    Perform(kActions[TopState()][Engine.CurrentToken]);
  } while (!Accepted && !Engine.FatalError);

  if (Engine.FatalError) {
    status = StatusFatal;
    return 0;
  }
  status = Engine.Formula ? StatusFormula : StatusValue;
  if (Engine.MathError) {
    status += StatusMathError;
    return 0;
  }
  text = Engine.InputRest;
  return Engine.EvalStack[Engine.StackTop - 1u].Value;
}

Float80 EvaluateText(const Text &text) {
  Text copy = text;
  std::uint16_t status = 0;
  return Evaluate(copy, status);
}
