/*
 * Matches the findings of two runs by identity: element kind, element id, finding number (or
 * status name) and occurrence. Old reports are stored and indexed; each new report is looked up at
 * once, so every AddOld must come before the first AddNew. Differences become entries that refer
 * to rows by number, while unchanged identities are only counted. Finish then walks the old rows
 * that nothing matched, classes them as resolved or missing, and sorts the entries, after which
 * EntryAt gives them in their final order.
 */
#include "RunComparison.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace ombrel_report_tool {

const char* ChangeClassName(ChangeClass iClass) noexcept {
  switch (iClass) {
    case ChangeClass::New:
      return "new";
    case ChangeClass::Changed:
      return "changed";
    case ChangeClass::Added:
      return "added";
    case ChangeClass::Missing:
      return "missing";
    case ChangeClass::Resolved:
      return "resolved";
    case ChangeClass::Persisting:
      return "persisting";
  }
  return "persisting";
}

namespace {

// Spreads an input's bits over the whole result, because Index uses only the low bits of a hash.
// Each step can be undone, so two different inputs never give the same result.
std::uint64_t Mixed(std::uint64_t iValue) noexcept {
  iValue ^= iValue >> 33;
  iValue *= 0xFF51AFD7ED558CCDULL;
  iValue ^= iValue >> 33;
  iValue *= 0xC4CEB9FE1A85EC53ULL;
  return iValue ^ (iValue >> 33);
}

// Numbers are compared by their bits: a NaN equals the same NaN and does not show as a change at
// each run, while 0.0 and -0.0 differ.
std::uint64_t Bits(double iValue) noexcept {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &iValue, sizeof bits);
  return bits;
}

}  // namespace

// Linear probing. A slot holds a row number plus one, so that 0 can mean empty, and the probe ends
// at the first empty slot; Reserve sees to it that there is one. Hashes are not stored, so iEqual
// is also asked about rows of other hashes met on the way and must compare the full key. The
// pointer returned is good only until the next Reserve that grows the table.
template <class Equal>
std::uint32_t* RunComparison::Index::Find(std::uint64_t iHash, Equal iEqual) {
  if (_Slots.empty()) return nullptr;
  // The size is a power of two, so the mask stands for a remainder: with 64 slots, hash 130 starts
  // at slot 2.
  const std::size_t mask = _Slots.size() - 1;
  for (std::size_t at = iHash & mask;; at = (at + 1) & mask) {
    if (_Slots[at] == 0) return nullptr;
    if (iEqual(_Slots[at] - 1)) return &_Slots[at];
  }
}

// Checks neither for room nor for a duplicate: the caller reserves first and inserts a key once.
void RunComparison::Index::Insert(std::uint64_t iHash, std::uint32_t iRow) {
  const std::size_t mask = _Slots.size() - 1;
  std::size_t at = iHash & mask;
  while (_Slots[at] != 0) at = (at + 1) & mask;
  _Slots[at] = iRow + 1;
  ++_Used;
}

// At most half the slots in use, so that a probe stays short.
template <class Rehash>
void RunComparison::Index::Reserve(std::size_t iRows, Rehash iRehash) {
  // Sizes start at 64 and double: 32 rows fit in 64 slots, the 33rd row makes it 128.
  if (2 * iRows <= _Slots.size()) return;
  std::size_t size = _Slots.empty() ? 64 : _Slots.size();
  while (size < 2 * iRows) size *= 2;
  // After the swap _Slots is the larger empty table and old holds the former slots. Each row is
  // placed again, since its slot depends on the new mask; row numbers do not change.
  std::vector<std::uint32_t> old(size, 0);
  old.swap(_Slots);
  _Used = 0;
  for (std::uint32_t slot : old) {
    if (slot != 0) Insert(iRehash(slot - 1), slot - 1);
  }
}

RunComparison::RunComparison() = default;

// Only a hint that saves rehashing: Add and ElementRow still grow both tables as needed, for
// instance when reports have several findings each.
void RunComparison::ReserveOld(std::size_t iReports) {
  _OldIndex.Reserve(iReports, [&](std::uint32_t iRow) { return HashOf(_Old[iRow]); });
  _ElementIndex.Reserve(iReports, [&](std::uint32_t iRow) {
    return HashOfElement(_Elements[iRow].Kind, _Elements[iRow].Id);
  });
}

// Gives each distinct text a number, so that rows compare and hash kinds and statuses as integers.
// Numbers follow the order of first use, which is why Sort ranks them by text.
std::uint32_t RunComparison::NameOf(std::string_view iText) {
  const std::string key(iText);
  const auto found = _NameIndex.find(key);
  if (found != _NameIndex.end()) return found->second;
  const auto number = static_cast<std::uint32_t>(_NameTexts.size());
  _NameTexts.push_back(key);
  _NameIndex.emplace(key, number);
  return number;
}

// Different elements may collide: id 1 with kind 31 and id 2 with kind 0 both mix 62. The equality
// given to Find tells them apart.
std::uint64_t RunComparison::HashOfElement(std::uint32_t iKind, long long iId) noexcept {
  return Mixed(static_cast<std::uint64_t>(iId) * 31 + iKind);
}

// Covers exactly the fields that SameIdentity compares; the two must change together. Severity and
// numbers stay out, so a finding whose values moved is still found and can be classed as changed.
// Name and occurrence do not overlap: name 5, occurrence 2 gives 5 * 65536 + 2 = 327682.
std::uint64_t RunComparison::HashOf(const Item& iItem) noexcept {
  std::uint64_t hash = HashOfElement(iItem.Kind, iItem.Element);
  hash = Mixed(hash ^ (static_cast<std::uint64_t>(iItem.Name) << 16 | iItem.Occurrence));
  return hash;
}

bool RunComparison::SameIdentity(const Item& iLeft, const Item& iRight) noexcept {
  return iLeft.Element == iRight.Element && iLeft.Kind == iRight.Kind &&
         iLeft.Name == iRight.Name && iLeft.Occurrence == iRight.Occurrence;
}

bool RunComparison::SameContent(const Item& iOld, const Item& iNew) const noexcept {
  // The low seven bits are the count. The mask is needed because Add has already set kMatched on
  // the old row when it asks.
  const std::size_t count = iOld.CountAndMatch & 0x7Fu;
  if (iOld.Severity != iNew.Severity || count != (iNew.CountAndMatch & 0x7Fu)) return false;
  for (std::size_t a = 0; a < count; ++a) {
    if (Bits(_Numbers[0][iOld.Arguments + a]) != Bits(_Numbers[1][iNew.Arguments + a])) {
      return false;
    }
  }
  return true;
}

// The row of the report's element, made when the element is new; a second
// report of one element in one run is an error, since its identities would
// clash with the first one's.
std::uint32_t RunComparison::ElementRow(const ComparedReport& iReport, int iSide) {
  const std::uint32_t kind = NameOf(iReport.Kind);
  const std::uint64_t hash = HashOfElement(kind, iReport.Element);
  std::uint32_t* slot = _ElementIndex.Find(hash, [&](std::uint32_t iRow) {
    return _Elements[iRow].Id == iReport.Element && _Elements[iRow].Kind == kind;
  });
  const auto line = static_cast<std::uint32_t>(iReport.Line);
  if (slot != nullptr) {
    Element& element = _Elements[*slot - 1];
    std::uint32_t& seen = iSide == 0 ? element.OldLine : element.NewLine;
    if (seen != 0) {
      throw ComparisonError(iReport.Line, "element " + std::string(iReport.Kind) + " " +
                                              std::to_string(iReport.Element) +
                                              " is given twice; first at line " +
                                              std::to_string(seen));
    }
    seen = line;
    return *slot - 1;
  }
  // Keeps row numbers below kNone, which stands for no row.
  if (_Elements.size() >= kNone - 1) {
    throw ComparisonError(iReport.Line, "too many elements to compare");
  }
  const auto row = static_cast<std::uint32_t>(_Elements.size());
  _Elements.push_back({iReport.Element, kind, iSide == 0 ? line : 0, iSide == 0 ? 0 : line});
  // May move every slot, so it comes before Insert, and a slot found earlier must not be used
  // after it.
  _ElementIndex.Reserve(_Elements.size(), [&](std::uint32_t iRow) {
    return HashOfElement(_Elements[iRow].Kind, _Elements[iRow].Id);
  });
  _ElementIndex.Insert(hash, row);
  return row;
}

// Copies the finding's numbers to the end of its side's store and keeps only their offset and
// count. A null iFinding, used for a status, has no numbers. The checks come before the copy, so a
// refused finding adds nothing to the store.
RunComparison::Item RunComparison::MakeItem(const ComparedReport& iReport, std::uint32_t iKind,
                                            std::uint32_t iName, std::uint16_t iOccurrence,
                                            const ComparedFinding* iFinding, int iSide) {
  Item item{};
  item.Element = iReport.Element;
  item.Kind = iKind;
  item.Name = iName;
  item.Line = static_cast<std::uint32_t>(iReport.Line);
  item.Occurrence = iOccurrence;
  item.Severity = static_cast<std::uint8_t>(iReport.Severity);
  std::deque<double>& numbers = _Numbers[static_cast<std::size_t>(iSide)];
  const int count = iFinding == nullptr ? 0 : iFinding->ArgumentCount;
  if (count < 0 || count > kMaxArguments) {
    throw ComparisonError(iReport.Line,
                          "a finding of more than " + std::to_string(kMaxArguments) + " numbers");
  }
  if (numbers.size() + static_cast<std::size_t>(count) >
      std::numeric_limits<std::uint32_t>::max()) {
    throw ComparisonError(iReport.Line, "too many numbers to compare");
  }
  // Taken before the insertion, so it is the offset of the first number.
  item.Arguments = static_cast<std::uint32_t>(numbers.size());
  item.CountAndMatch = static_cast<std::uint8_t>(count);
  if (count > 0) numbers.insert(numbers.end(), iFinding->Arguments, iFinding->Arguments + count);
  return item;
}

// Side 0 is old, side 1 is new. A ComparisonError can leave the report partly added, so the
// comparison must then be given up.
void RunComparison::Add(const ComparedReport& iReport, int iSide) {
  if (_Finished) throw std::logic_error("RunComparison: a report after Finish");
  if (iReport.Line <= 0 || iReport.Line > std::numeric_limits<std::uint32_t>::max()) {
    throw ComparisonError(iReport.Line, "a feed of more lines than can be compared");
  }
  ++_Reports[static_cast<std::size_t>(iSide)];
  const std::uint32_t element = ElementRow(iReport, iSide);
  const std::uint32_t kind = _Elements[element].Kind;
  // Tells a new finding on a known element from an added element; it holds only once the old side
  // is complete.
  const bool oldHasElement = _Elements[element].OldLine != 0;

  const auto identity = [&](std::uint32_t iName, std::uint16_t iOccurrence,
                            const ComparedFinding* iFinding) {
    Item item = MakeItem(iReport, kind, iName, iOccurrence, iFinding, iSide);
    const std::uint64_t hash = HashOf(item);
    if (iSide == 0) {
      if (_Old.size() >= kNone - 1) throw ComparisonError(iReport.Line, "too many findings");
      _Old.push_back(item);
      _OldIndex.Reserve(_Old.size(), [&](std::uint32_t iRow) { return HashOf(_Old[iRow]); });
      _OldIndex.Insert(hash, static_cast<std::uint32_t>(_Old.size() - 1));
      return;
    }
    std::uint32_t* slot =
        _OldIndex.Find(hash, [&](std::uint32_t iRow) { return SameIdentity(_Old[iRow], item); });
    if (slot == nullptr) {
      // _New.size() is the row that the push_back below creates, so Keep must come first.
      Keep(oldHasElement ? ChangeClass::New : ChangeClass::Added, kNone,
           static_cast<std::uint32_t>(_New.size()));
      _New.push_back(item);
      // _PerChange counts identities by old severity, then new severity, with kAbsent for the side
      // that lacks them.
      ++_PerChange[kAbsent][item.Severity];
      return;
    }
    Item& old = _Old[*slot - 1];
    // The mark tells Finish that this old row is not gone.
    old.CountAndMatch |= kMatched;
    ++_PerChange[old.Severity][item.Severity];
    if (SameContent(old, item)) {
      // No entry is kept. The numbers just appended are the last ones, so cutting the store back
      // to the item's offset drops exactly them: 3 numbers added at offset 1000 leave 1000.
      ++_PerClass[static_cast<std::size_t>(ChangeClass::Persisting)];
      // Only the kept rows' numbers are needed later.
      _Numbers[1].resize(item.Arguments);
      return;
    }
    Keep(ChangeClass::Changed, *slot - 1, static_cast<std::uint32_t>(_New.size()));
    _New.push_back(item);
  };

  if (iReport.FindingCount == 0) {
    // The status itself is the identity, and the flag keeps it apart from finding numbers. A
    // report without findings whose status differs between the runs thus gives one new and one
    // resolved entry, not a changed one.
    identity(kStatusName | NameOf(iReport.Status), 0, nullptr);
    return;
  }
  // Each finding's occurrence among those of its identifier, counted in a
  // table by identifier, so that a line of very many findings stays linear.
  if (_Occurrences.empty()) _Occurrences.resize(std::size_t{1} << 16, 0);
  // Findings 7, 9, 7 get occurrences 0, 0, 1, so equal identifiers are matched in their order in
  // the report. If the old report had two of 7 and the new one has one, the second is the one that
  // is resolved.
  for (std::size_t f = 0; f < iReport.FindingCount; ++f) {
    const ComparedFinding& finding = iReport.Findings[f];
    std::uint32_t& seen = _Occurrences[finding.Id];
    // Occurrences 0 to 65535 fit the field; the 65,537th finding of one identifier is refused.
    if (seen > std::numeric_limits<std::uint16_t>::max()) {
      throw ComparisonError(iReport.Line, "too many findings of one identifier in a report");
    }
    identity(finding.Id, static_cast<std::uint16_t>(seen++), &finding);
  }
  // Clears only the counters this report used, not the whole table of 65,536.
  for (std::size_t f = 0; f < iReport.FindingCount; ++f) _Occurrences[iReport.Findings[f].Id] = 0;
}

void RunComparison::AddOld(const ComparedReport& iReport) { Add(iReport, 0); }

void RunComparison::AddNew(const ComparedReport& iReport) { Add(iReport, 1); }

void RunComparison::Keep(ChangeClass iClass, std::uint32_t iOld, std::uint32_t iNew) {
  ++_PerClass[static_cast<std::size_t>(iClass)];
  _Entries.push_back({iClass, iOld, iNew});
}

// A second call does nothing, so old rows are not counted twice; after the first, Add throws.
void RunComparison::Finish() {
  if (_Finished) return;
  _Finished = true;
  for (std::size_t row = 0; row < _Old.size(); ++row) {
    const Item& old = _Old[row];
    if ((old.CountAndMatch & kMatched) != 0) continue;
    const std::uint32_t* slot =
        _ElementIndex.Find(HashOfElement(old.Kind, old.Element), [&](std::uint32_t iRow) {
          return _Elements[iRow].Id == old.Element && _Elements[iRow].Kind == old.Kind;
        });
    // Resolved: the new run reports the element without this identity. Missing: the new run does
    // not report the element at all.
    const bool inNew = slot != nullptr && _Elements[*slot - 1].NewLine != 0;
    Keep(inNew ? ChangeClass::Resolved : ChangeClass::Missing, static_cast<std::uint32_t>(row),
         kNone);
    ++_PerChange[old.Severity][kAbsent];
  }
  Sort();
}

void RunComparison::Sort() {
  // Kinds and statuses by their text, so that the order does not depend on
  // which run named them first.
  std::vector<std::uint32_t> byText(_NameTexts.size());
  // byText lists name numbers in text order and rank is its inverse. If "wire" is 0 and "body" is
  // 1, byText is {1, 0}, and rank gives 1 for "wire" and 0 for "body".
  for (std::uint32_t n = 0; n < byText.size(); ++n) byText[n] = n;
  std::sort(byText.begin(), byText.end(),
            [&](std::uint32_t a, std::uint32_t b) { return _NameTexts[a] < _NameTexts[b]; });
  std::vector<std::uint32_t> rank(_NameTexts.size());
  for (std::uint32_t r = 0; r < byText.size(); ++r) rank[byText[r]] = r;

  // Takes the new row where there is one, so changed entries sort by their severity now.
  const auto itemOf = [&](const EntryRow& iRow) -> const Item& {
    return iRow.New != kNone ? _New[iRow.New] : _Old[iRow.Old];
  };
  // Findings by their number, then statuses by their text.
  const auto nameRank = [&](std::uint32_t iName) -> std::uint64_t {
    if ((iName & kStatusName) == 0) return iName;
    // Finding numbers have 16 bits, so adding 2^32 puts every status after them.
    return (std::uint64_t{1} << 32) + rank[iName & ~kStatusName];
  };
  // Entries of one class differ in at least one part of their identity, so no two tie and the
  // order is the same at each run. Classes follow the order of the ChangeClass values.
  std::sort(_Entries.begin(), _Entries.end(), [&](const EntryRow& a, const EntryRow& b) {
    if (a.Class != b.Class) return a.Class < b.Class;
    const Item& left = itemOf(a);
    const Item& right = itemOf(b);
    if (left.Severity != right.Severity) return left.Severity > right.Severity;
    // Among changed ones of one severity, those that rose the most first.
    if (a.Class == ChangeClass::Changed) {
      // The new severities are equal here, so the lower old one is the larger rise.
      const std::uint8_t oldLeft = _Old[a.Old].Severity;
      const std::uint8_t oldRight = _Old[b.Old].Severity;
      if (oldLeft != oldRight) return oldLeft < oldRight;
    }
    if (left.Kind != right.Kind) return rank[left.Kind] < rank[right.Kind];
    if (left.Element != right.Element) return left.Element < right.Element;
    if (left.Name != right.Name) return nameRank(left.Name) < nameRank(right.Name);
    return left.Occurrence < right.Occurrence;
  });
}

ComparedSide RunComparison::SideOf(const Item& iItem, int iSide) const noexcept {
  ComparedSide side;
  side.Present = true;
  side.Line = iItem.Line;
  side.Severity = static_cast<OmbrelReportSeverity>(iItem.Severity);
  side.ArgumentCount = iItem.CountAndMatch & 0x7F;
  const std::deque<double>& numbers = _Numbers[static_cast<std::size_t>(iSide)];
  for (int a = 0; a < side.ArgumentCount; ++a) {
    side.Arguments[static_cast<std::size_t>(a)] =
        numbers[iItem.Arguments + static_cast<std::size_t>(a)];
  }
  return side;
}

// Throws std::out_of_range for an index past the end. Both sides share the identity, so either row
// can give it. Only one of Status and Finding is filled in, and a side without a row keeps its
// default.
ComparisonEntry RunComparison::EntryAt(std::size_t iIndex) const {
  const EntryRow& row = _Entries.at(iIndex);
  const Item& item = row.New != kNone ? _New[row.New] : _Old[row.Old];
  ComparisonEntry entry;
  entry.Class = row.Class;
  entry.Kind = _NameTexts[item.Kind];
  entry.Element = item.Element;
  if ((item.Name & kStatusName) != 0) {
    entry.Status = _NameTexts[item.Name & ~kStatusName];
  } else {
    entry.Finding = static_cast<std::uint16_t>(item.Name);
  }
  entry.Occurrence = item.Occurrence;
  if (row.Old != kNone) entry.Old = SideOf(_Old[row.Old], 0);
  if (row.New != kNone) entry.New = SideOf(_New[row.New], 1);
  return entry;
}

// An entry counts only if its new severity reaches iLowest. A changed one must also have risen:
// other numbers at the same severity, or a drop, do not count.
bool RunComparison::Worsens(const ComparisonEntry& iEntry, OmbrelReportSeverity iLowest) noexcept {
  if (!iEntry.New.Present || iEntry.New.Severity < iLowest) return false;
  switch (iEntry.Class) {
    case ChangeClass::New:
    case ChangeClass::Added:
      return true;
    case ChangeClass::Changed:
      return iEntry.Old.Severity < iEntry.New.Severity;
    default:
      return false;
  }
}

long long RunComparison::Worsened(OmbrelReportSeverity iLowest) const noexcept {
  long long count = 0;
  for (std::size_t e = 0; e < _Entries.size(); ++e) {
    if (Worsens(EntryAt(e), iLowest)) ++count;
  }
  return count;
}

}  // namespace ombrel_report_tool
