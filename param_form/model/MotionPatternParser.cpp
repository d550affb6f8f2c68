/*
 * Parses one motion pattern with a table-driven shift-reduce parser and drives the byte-code
 * emitter from its reductions. The tables are computed from the rule list at first use and then
 * shared by all parsers, while each parser keeps two parallel stacks, one of states and one of
 * token values. Parse pulls tokens from the scanner, Reduce turns completed rules into emitter
 * calls, and Recover drops the code and reports the rest of the text. Rule numbers tie the parts
 * together: Reduce and the emitter branch on them, so a rule cannot move in the list without
 * changing both.
 */
#include "param_form/model/MotionPatternParser.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdio>
#include <map>
#include <utility>

#include "param_form/model/MotionByteCode.h"
#include "param_form/model/MotionCompileEvents.h"
#include "param_form/model/MotionPatternScanner.h"

namespace motion {

namespace {

// Nonterminals follow the terminals of the scanner.
enum Nonterminal : int {
  // Starting at kTerminalCount gives terminals and nonterminals one index range, so a single
  // comparison tells them apart and kSymbolCount can size arrays over both.
  kStart = kTerminalCount,
  kLine,
  kList,
  kGroup,
  kSequence,
  kStepSymbol,
  kActionSymbol,
  kSymbolCount
};

constexpr int kRuleCount = 29;  // rules 1 to 28; index 0 unused
// This rule has an empty right side. It is kept out of the table construction, which relies on no
// usable rule being empty.
constexpr int kErrorRule = 5;

// The label is the text traced when the rule is reduced; an empty one traces nothing.
struct Rule {
  int lhs;
  std::vector<int> rhs;
  const char* label;
};

// The position in the list is the rule number. Order also settles conflicts, as the lower number
// wins when two rules could reduce on the same token.
const std::array<Rule, kRuleCount>& Rules() {
  static const std::array<Rule, kRuleCount> rules = {{
      {0, {}, ""},
      {kStart, {kLine, kTokenEnd}, ""},
      {kLine, {kList, kTokenNewline}, "1Z"},
      {kLine, {kSequence, kTokenNewline}, "2Z"},
      {kLine, {kGroup, kTokenNewline}, "2Z"},
      {kLine, {}, ""},  // LINE : error, handled by the recovery
      {kList, {kSequence, kTokenComma, kGroup}, "1E"},
      {kList, {kGroup, kTokenComma, kStepSymbol}, "2E"},
      {kList, {kGroup, kTokenComma, kSequence}, "2E"},
      {kList, {kGroup, kTokenComma, kGroup}, "2E"},
      {kList, {kList, kTokenComma, kStepSymbol}, "3E"},
      {kList, {kList, kTokenComma, kSequence}, "3E"},
      {kList, {kList, kTokenComma, kGroup}, "4E"},
      {kGroup, {kTokenOpen, kSequence, kTokenClose}, "2D"},
      {kGroup, {kTokenLetter, kTokenOpen, kSequence, kTokenClose}, "3D"},
      {kGroup, {kTokenOpen, kSequence, kTokenClose, kTokenLetter}, "4D"},
      {kGroup, {kTokenLetter, kTokenOpen, kSequence, kTokenClose, kTokenLetter}, "5D"},
      {kGroup, {kTokenOpen, kSequence, kTokenClose, kTokenDash, kTokenNumber}, "6D"},
      {kGroup, {kTokenLetter, kTokenOpen, kSequence, kTokenClose, kTokenDash, kTokenNumber}, "7D"},
      {kGroup, {kTokenOpen, kSequence, kTokenClose, kTokenDash, kTokenNumber, kTokenLetter}, "8D"},
      {kGroup, {kTokenLetter, kTokenOpen, kSequence, kTokenClose, kTokenDash, kTokenNumber, kTokenLetter}, "9d"},
      {kSequence, {kStepSymbol}, "1C"},
      {kSequence, {kSequence, kTokenComma, kStepSymbol}, "2C"},
      {kStepSymbol, {kActionSymbol}, "1B"},
      {kStepSymbol, {kActionSymbol, kTokenLetter}, "2B"},
      {kStepSymbol, {kActionSymbol, kTokenDash, kTokenNumber}, "3B"},
      {kStepSymbol, {kActionSymbol, kTokenDash, kTokenNumber, kTokenLetter}, "4B"},
      {kActionSymbol, {kTokenNumber}, "1A"},
      {kActionSymbol, {kTokenLetter, kTokenNumber}, "2A"},
  }};
  return rules;
}

bool IsTerminal(int symbol) { return symbol < kTerminalCount; }

// ---------------------------------------------------------------------------
// Tables. The canonical LR(1) collection is built and its states with equal
// cores are merged, which gives the LALR(1) automaton.

using Lookaheads = std::bitset<kTerminalCount>;

// A rule with the dot after the symbols already read, and one token that may follow the whole
// rule. The ordering by rule, dot and lookahead lets item sets serve as map keys and puts items
// that differ just in lookahead next to each other.
struct Item {
  int rule;
  int dot;
  int lookahead;
  auto operator<=>(const Item&) const = default;
};
using ItemSet = std::vector<Item>;  // sorted, unique
using Core = std::vector<std::pair<int, int>>;

struct State {
  // > 0: shift to state (value - 1); < 0: reduce by rule -value; 0: use the
  // default reduction, or an error when there is none.
  std::array<int, kTerminalCount> action{};
  // The state to enter after a reduction to the nonterminal of that index, looked up in the state
  // uncovered by the pop.
  std::array<int, kSymbolCount> go{};
  int defaultRule = 0;
  // False where one reduction is the sole choice; Parse then reduces without asking the scanner
  // for a token.
  bool needsLookahead = true;
  // Set for the state reached once rule 1 is complete, that is, after a line and the end token.
  bool accepting = false;
};

class Tables {
 public:
  Tables() { Build(); }
  const State& operator[](int i) const { return states_[static_cast<size_t>(i)]; }

 private:
  void Build();
  ItemSet Closure(ItemSet items) const;
  ItemSet Goto(const ItemSet& items, int symbol) const;
  static Core CoreOf(const ItemSet& items);

  // For each symbol, the terminals its text can begin with; a terminal begins with itself.
  std::array<Lookaheads, kSymbolCount> first_{};
  std::vector<State> states_;
};

// Adds, for each nonterminal right after a dot, its rules with the dot at the start. The result is
// sorted, so that equal sets compare equal whatever order they were found in.
ItemSet Tables::Closure(ItemSet items) const {
  const auto& rules = Rules();
  for (size_t i = 0; i < items.size(); ++i) {
    // Copied, not referenced, because the push_back below can reallocate the vector. The loop goes
    // by index for the same reason and also visits the items it adds.
    const Item item = items[i];
    const Rule& rule = rules[static_cast<size_t>(item.rule)];
    if (item.dot >= static_cast<int>(rule.rhs.size())) continue;
    const int next = rule.rhs[static_cast<size_t>(item.dot)];
    if (IsTerminal(next)) continue;
    // What may follow the expanded nonterminal: the first tokens of the symbol after it, or the
    // item's own lookahead at the end of the rule. One symbol is enough to look at, since no
    // usable rule is empty.
    Lookaheads follow;
    if (item.dot + 1 < static_cast<int>(rule.rhs.size()))
      follow = first_[static_cast<size_t>(rule.rhs[static_cast<size_t>(item.dot + 1)])];
    else
      follow.set(static_cast<size_t>(item.lookahead));
    for (int r = 1; r < kRuleCount; ++r) {
      if (r == kErrorRule || rules[static_cast<size_t>(r)].lhs != next) continue;
      for (int t = 0; t < kTerminalCount; ++t) {
        if (!follow.test(static_cast<size_t>(t))) continue;
        const Item added{r, 0, t};
        if (std::find(items.begin(), items.end(), added) == items.end()) items.push_back(added);
      }
    }
  }
  std::sort(items.begin(), items.end());
  return items;
}

// Moves the dot over the symbol in the items that allow it. An empty result means the state has no
// transition on that symbol.
ItemSet Tables::Goto(const ItemSet& items, int symbol) const {
  const auto& rules = Rules();
  ItemSet moved;
  for (const Item& item : items) {
    const Rule& rule = rules[static_cast<size_t>(item.rule)];
    if (item.dot < static_cast<int>(rule.rhs.size()) && rule.rhs[static_cast<size_t>(item.dot)] == symbol)
      moved.push_back({item.rule, item.dot + 1, item.lookahead});
  }
  return moved.empty() ? moved : Closure(std::move(moved));
}

// Needs sorted input: unique removes just neighbours, so items with the same rule and dot but
// different lookaheads must be adjacent to become one pair.
Core Tables::CoreOf(const ItemSet& items) {
  Core core;
  for (const Item& item : items) core.emplace_back(item.rule, item.dot);
  core.erase(std::unique(core.begin(), core.end()), core.end());
  return core;
}

void Tables::Build() {
  const auto& rules = Rules();
  for (int t = 0; t < kTerminalCount; ++t) first_[static_cast<size_t>(t)].set(static_cast<size_t>(t));
  // Repeats until no set grows, because rules refer to each other and to themselves: the first
  // tokens of a step reach the sequence and then the line over several steps.
  for (bool changed = true; changed;) {
    changed = false;
    for (int r = 1; r < kRuleCount; ++r) {
      const Rule& rule = rules[static_cast<size_t>(r)];
      if (rule.rhs.empty()) continue;
      const Lookaheads before = first_[static_cast<size_t>(rule.lhs)];
      first_[static_cast<size_t>(rule.lhs)] |= first_[static_cast<size_t>(rule.rhs[0])];
      changed = changed || before != first_[static_cast<size_t>(rule.lhs)];
    }
  }

  // Canonical collection, merged by core as it is discovered.
  std::vector<ItemSet> canonical{Closure({{1, 0, kTokenEnd}})};
  std::map<ItemSet, int> canonicalIndex{{canonical[0], 0}};
  // Maps an index in canonical to its state number. It must grow together with canonical, or later
  // lookups name the wrong state.
  std::vector<int> merged{0};
  std::map<Core, int> coreIndex{{CoreOf(canonical[0]), 0}};
  std::vector<ItemSet> lalrItems{canonical[0]};
  states_.assign(1, State{});
  // The list grows while it is walked; the loop ends when no transition yields a new item set.
  for (size_t c = 0; c < canonical.size(); ++c) {
    for (int symbol = 0; symbol < kSymbolCount; ++symbol) {
      if (symbol == kStart) continue;
      ItemSet target = Goto(canonical[c], symbol);
      if (target.empty()) continue;
      auto [it, fresh] = canonicalIndex.emplace(target, static_cast<int>(canonical.size()));
      if (fresh) {
        const Core core = CoreOf(target);
        auto [coreIt, freshCore] = coreIndex.emplace(core, static_cast<int>(lalrItems.size()));
        if (freshCore) {
          lalrItems.emplace_back();
          states_.emplace_back();
        }
        ItemSet& into = lalrItems[static_cast<size_t>(coreIt->second)];
        // This can leave duplicates and unsorted items, which do no harm: the later pass just sets
        // lookahead bits from them.
        into.insert(into.end(), target.begin(), target.end());
        merged.push_back(coreIt->second);
        canonical.push_back(std::move(target));
      }
      const int to = merged[static_cast<size_t>(it->second)];
      // Taken after the emplace_back above, which can reallocate states_. Item sets with equal
      // cores lead to targets with equal cores, so repeated writes into one merged state agree.
      State& from = states_[static_cast<size_t>(merged[c])];
      if (IsTerminal(symbol))
        from.action[static_cast<size_t>(symbol)] = to + 1;
      else
        from.go[static_cast<size_t>(symbol)] = to;
    }
  }

  for (size_t s = 0; s < states_.size(); ++s) {
    State& state = states_[s];
    std::map<int, Lookaheads> reductions;
    for (const Item& item : lalrItems[s]) {
      const Rule& rule = rules[static_cast<size_t>(item.rule)];
      if (item.dot < static_cast<int>(rule.rhs.size())) continue;
      // Completing rule 1 ends the parse, so it is marked as acceptance and not entered as a
      // reduction.
      if (item.rule == 1) {
        state.accepting = true;
        continue;
      }
      reductions[item.rule].set(static_cast<size_t>(item.lookahead));
    }
    bool shifts = false;
    for (int t = 0; t < kTerminalCount; ++t) shifts = shifts || state.action[static_cast<size_t>(t)] > 0;
    // Shift before reduce; the earlier rule among reductions (the map is in
    // rule order).
    for (int t = 0; t < kTerminalCount; ++t) {
      if (state.action[static_cast<size_t>(t)] > 0) continue;
      // After GROUP , STEP both rule 7 and rule 21 could reduce on a comma; the map yields 7
      // first, so the step joins the list directly.
      for (const auto& [rule, lookaheads] : reductions) {
        if (lookaheads.test(static_cast<size_t>(t))) {
          state.action[static_cast<size_t>(t)] = -rule;
          break;
        }
      }
    }
    if (reductions.empty()) continue;
    if (reductions.size() == 1 && !shifts) {
      // Nothing to decide: reduce without reading a token.
      state.defaultRule = reductions.begin()->first;
      state.needsLookahead = false;
      state.action.fill(0);
      continue;
    }
    // The reduction used for the most tokens becomes the default; on a tie the lower rule number
    // stays.
    int best = 0;
    int bestCount = 0;
    for (const auto& entry : reductions) {
      const int rule = entry.first;
      const int count = static_cast<int>(std::count(state.action.begin(), state.action.end(), -rule));
      if (count > bestCount) {
        bestCount = count;
        best = rule;
      }
    }
    if (best == 0) continue;
    state.defaultRule = best;
    // Zero now means the default rule, also for tokens that were errors here. A wrong token can
    // therefore cause some reductions, with their emitter calls, before a state without a default
    // reports it; it is not shifted.
    for (int& action : state.action)
      if (action == -best) action = 0;
  }
}

// Built at the first call and read-only afterwards. If the construction throws for lack of memory,
// the next call tries again.
const Tables& SharedTables() {
  static const Tables tables;
  return tables;
}

}  // namespace

const char* MotionPatternParser::RuleLabel(int rule) {
  if (rule < 1 || rule >= kRuleCount) return "";
  return Rules()[static_cast<size_t>(rule)].label;
}

MotionPatternParser::MotionPatternParser(MotionCompileEvents& events, MotionPatternScanner& scanner,
                                         MotionByteCode& code, int maxDepth)
    : events_(events), scanner_(scanner), code_(code), maxDepth_(maxDepth) {}

// Returns 0 both for an accepted pattern and after a syntax error, and 2 when the stack limit is
// hit. Errors have to be learned from the events object.
int MotionPatternParser::Parse() {
  const Tables& tables = SharedTables();
  states_.clear();
  values_.clear();
  states_.reserve(static_cast<size_t>(std::min(kInitialDepth, maxDepth_)));
  values_.reserve(static_cast<size_t>(std::min(kInitialDepth, maxDepth_)));
  if (maxDepth_ < 1) {
    events_.TraceErr("Syntax error: memory exhausted");
    events_.FailSilently();
    return 2;
  }
  states_.push_back(0);
  // A dummy value for the start state keeps both stacks at the same height.
  values_.push_back(0);
  bool haveToken = false;
  Token token;
  for (;;) {
    const State& state = tables[states_.back()];
    int action = 0;
    if (state.needsLookahead) {
      // A token stays current through any number of reductions and is replaced only after it has
      // been shifted.
      if (!haveToken) {
        token = scanner_.Next();
        haveToken = true;
      }
      action = state.action[static_cast<size_t>(token.kind)];
    }
    if (action > 0) {
      // The limit is checked just for shifts: a reduction pops at least one entry and pushes one,
      // so it cannot raise the stack.
      if (static_cast<int>(states_.size()) >= maxDepth_) {
        events_.TraceErr("Syntax error: memory exhausted");
        events_.FailSilently();
        return 2;
      }
      states_.push_back(action - 1);
      values_.push_back(token.value);
      haveToken = false;
      if (tables[action - 1].accepting && token.kind == kTokenEnd) return 0;
      continue;
    }
    // An entry of -7 reduces by rule 7, while 0 falls back to the default rule; when that is 0
    // too, the token is an error.
    const int rule = action < 0 ? -action : state.defaultRule;
    if (rule == 0) {
      Recover(token.kind, token.value);
      return 0;
    }
    Reduce(rule);
  }
}

void MotionPatternParser::Reduce(int rule) {
  const Rule& r = Rules()[static_cast<size_t>(rule)];
  const size_t length = r.rhs.size();
  const size_t base = values_.size() - length;
  // Value of the i-th right-side symbol, counted from 0. In rule 20 the letter before the bracket
  // is value(0), the repeat count value(5) and the end letter value(6).
  auto value = [&](size_t i) { return values_[base + i]; };
  if (r.label[0] != '\0') {
    char text[48];
    const int n = rule == 27 ? std::snprintf(text, sizeof text, "%s :check success %d", r.label, value(0))
                             : std::snprintf(text, sizeof text, "%s :check success", r.label);
    events_.TraceOut(QByteArrayView(text, n));
  }
  switch (rule) {
    case 2:
    case 3:
    case 4: code_.FinishLine(); break;
    case 13:
    case 14: code_.Group(rule, 0, 0, 0); break;
    case 15: code_.Group(rule, 0, 0, value(3)); break;
    case 16: code_.Group(rule, value(0), 0, value(4)); break;
    case 17: code_.Group(rule, 0, value(4), 0); break;
    case 18: code_.Group(rule, value(0), value(5), 0); break;
    case 19: code_.Group(rule, 0, value(4), value(5)); break;
    case 20: code_.Group(rule, value(0), value(5), value(6)); break;
    case 23:
    case 24:
    case 25:
    case 26: {
      // Step may clear the flag through its reference, so the copy is written back to the scanner
      // afterwards.
      bool groupOpen = scanner_.GroupOpen();
      const int letter = rule == 24 ? value(1) : rule == 26 ? value(3) : 0;
      const int count = rule >= 25 ? value(2) : 0;
      code_.Step(rule, groupOpen, letter, count);
      scanner_.SetGroupOpen(groupOpen);
      break;
    }
    case 27: code_.Action(value(0), 0); break;
    case 28: code_.Action(value(1), value(0)); break;
    default: break;
  }
  // Popping comes after the switch, because value() reads the entries removed here.
  states_.resize(states_.size() - length);
  values_.resize(base);
  const int to = SharedTables()[states_.back()].go[static_cast<size_t>(r.lhs)];
  states_.push_back(to);
  // Nonterminals carry no value; the emitter already holds what they stand for.
  values_.push_back(0);
}

// Takes the offending token, discards the emitted code, then reports that token and each one after
// it up to the end of the text. One early error can thus raise many reports.
void MotionPatternParser::Recover(int kind, int value) {
  events_.TraceErr("Syntax error: syntax error");
  code_.GrammarError();
  scanner_.SetGroupOpen(false);
  if (kind == kTokenEnd) {
    // The text ended where the pattern needs more: it was not closed by its
    // line feed.
    events_.ReportGrammarError(scanner_.Column(), '\n');
    return;
  }
  while (kind != kTokenEnd) {
    events_.ReportGrammarError(scanner_.Column(), value);
    const Token next = scanner_.Next();
    kind = next.kind;
    value = next.value;
  }
}

}  // namespace motion
