// Visits every field of a plain record (an aggregate with public fields and no base), in
// declaration order, without a list of their names: copies and reference remapping written with
// it cannot forget a field.
#pragma once

#include <cstddef>

namespace Tolvek {

namespace record_detail {

// A placeholder that converts to whatever type a field asks for, so FieldCount can try
// initialisers without knowing the field types. The conversion has no body, so using it in code
// that really runs would fail to link.
struct AnyField {
  template <class T>
  operator T() const;  // only ever named in unevaluated brace initialisation
};

// Counts fields by trying ever longer brace initialisers, one AnyField more each time, until the
// record refuses one. A record with an int and a string accepts one and two but not three, so the
// answer is 2. C array members do not fit this scheme: brace elision counts their elements one by
// one, and the total no longer matches the bindings below.
template <class T, class... Fields>
consteval size_t FieldCount() {
  // Inside a requires-expression an initialiser that does not fit yields false instead of a
  // compile error, and that is what ends the recursion.
  if constexpr (requires { T{Fields{}..., AnyField{}}; }) {
    return FieldCount<T, Fields..., AnyField>();
  } else {
    // The pack holds only the placeholders already accepted, not the one just refused, so an empty
    // record gives 0.
    return sizeof...(Fields);
  }
}

}  // namespace record_detail

// Calls visit once per field with a reference to the field itself, so the visitor can change the
// record in place; a const record yields const fields. The visitor must accept every field type in
// the record, which usually means a generic lambda that branches with if constexpr. It is called
// repeatedly as an lvalue and so is never forwarded.
template <class Record, class Visit>
void ForEachField(Record& record, Visit&& visit) {
  // A compile-time constant, so that only the matching branch below is instantiated; the others
  // would not compile, as a structured binding must name exactly as many fields as the record has.
  constexpr size_t n = record_detail::FieldCount<Record>();
  // Raising this limit without adding a branch would compile and visit nothing, because the chain
  // has no final else.
  static_assert(n <= 24, "ForEachField handles records of up to 24 fields: add cases below");
  if constexpr (n == 0) {
  } else if constexpr (n == 1) {
    // The reference in auto& matters: plain auto would bind to a copy, and a visitor's changes,
    // such as remapped references, would be lost.
    auto& [f0] = record;
    visit(f0);
  } else if constexpr (n == 2) {
    auto& [f0, f1] = record;
    // Separate statements fix the order, so f0 is finished before f1 is visited.
    visit(f0); visit(f1);
  } else if constexpr (n == 3) {
    auto& [f0, f1, f2] = record;
    visit(f0); visit(f1); visit(f2);
  } else if constexpr (n == 4) {
    auto& [f0, f1, f2, f3] = record;
    visit(f0); visit(f1); visit(f2); visit(f3);
  } else if constexpr (n == 5) {
    auto& [f0, f1, f2, f3, f4] = record;
    visit(f0); visit(f1); visit(f2); visit(f3); visit(f4);
  } else if constexpr (n == 6) {
    auto& [f0, f1, f2, f3, f4, f5] = record;
    visit(f0); visit(f1); visit(f2); visit(f3); visit(f4); visit(f5);
  } else if constexpr (n == 7) {
    auto& [f0, f1, f2, f3, f4, f5, f6] = record;
    visit(f0); visit(f1); visit(f2); visit(f3); visit(f4); visit(f5); visit(f6);
  } else if constexpr (n == 8) {
    auto& [f0, f1, f2, f3, f4, f5, f6, f7] = record;
    visit(f0); visit(f1); visit(f2); visit(f3); visit(f4); visit(f5); visit(f6); visit(f7);
  } else if constexpr (n == 9) {
    auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8] = record;
    visit(f0); visit(f1); visit(f2); visit(f3); visit(f4); visit(f5); visit(f6); visit(f7); visit(f8);
  } else if constexpr (n == 10) {
    auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9] = record;
    visit(f0); visit(f1); visit(f2); visit(f3); visit(f4); visit(f5); visit(f6); visit(f7); visit(f8); visit(f9);
  } else if constexpr (n == 11) {
    auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10] = record;
    // The compiler checks the number of names against the record, but not the visits: a name left
    // out of this row would mean a field silently skipped. Compare both rows when editing a case.
    visit(f0); visit(f1); visit(f2); visit(f3); visit(f4); visit(f5); visit(f6); visit(f7); visit(f8); visit(f9); visit(f10);
  } else if constexpr (n == 12) {
    auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11] = record;
    visit(f0); visit(f1); visit(f2); visit(f3); visit(f4); visit(f5); visit(f6); visit(f7); visit(f8); visit(f9); visit(f10); visit(f11);
  } else if constexpr (n == 13) {
    auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12] = record;
    visit(f0); visit(f1); visit(f2); visit(f3); visit(f4); visit(f5); visit(f6); visit(f7); visit(f8); visit(f9); visit(f10); visit(f11); visit(f12);
  } else if constexpr (n == 14) {
    auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13] = record;
    visit(f0); visit(f1); visit(f2); visit(f3); visit(f4); visit(f5); visit(f6); visit(f7); visit(f8); visit(f9); visit(f10); visit(f11); visit(f12); visit(f13);
  } else if constexpr (n == 15) {
    auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14] = record;
    visit(f0); visit(f1); visit(f2); visit(f3); visit(f4); visit(f5); visit(f6); visit(f7); visit(f8); visit(f9); visit(f10); visit(f11); visit(f12); visit(f13); visit(f14);
  } else if constexpr (n == 16) {
    auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15] = record;
    visit(f0); visit(f1); visit(f2); visit(f3); visit(f4); visit(f5); visit(f6); visit(f7); visit(f8); visit(f9); visit(f10); visit(f11); visit(f12); visit(f13); visit(f14); visit(f15);
  } else if constexpr (n == 17) {
    auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16] = record;
    visit(f0); visit(f1); visit(f2); visit(f3); visit(f4); visit(f5); visit(f6); visit(f7); visit(f8); visit(f9); visit(f10); visit(f11); visit(f12); visit(f13); visit(f14); visit(f15); visit(f16);
  } else if constexpr (n == 18) {
    auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17] = record;
    visit(f0); visit(f1); visit(f2); visit(f3); visit(f4); visit(f5); visit(f6); visit(f7); visit(f8); visit(f9); visit(f10); visit(f11); visit(f12); visit(f13); visit(f14); visit(f15); visit(f16); visit(f17);
  } else if constexpr (n == 19) {
    auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18] = record;
    visit(f0); visit(f1); visit(f2); visit(f3); visit(f4); visit(f5); visit(f6); visit(f7); visit(f8); visit(f9); visit(f10); visit(f11); visit(f12); visit(f13); visit(f14); visit(f15); visit(f16); visit(f17); visit(f18);
  } else if constexpr (n == 20) {
    auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19] = record;
    visit(f0); visit(f1); visit(f2); visit(f3); visit(f4); visit(f5); visit(f6); visit(f7); visit(f8); visit(f9); visit(f10); visit(f11); visit(f12); visit(f13); visit(f14); visit(f15); visit(f16); visit(f17); visit(f18); visit(f19);
  } else if constexpr (n == 21) {
    auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20] = record;
    visit(f0); visit(f1); visit(f2); visit(f3); visit(f4); visit(f5); visit(f6); visit(f7); visit(f8); visit(f9); visit(f10); visit(f11); visit(f12); visit(f13); visit(f14); visit(f15); visit(f16); visit(f17); visit(f18); visit(f19); visit(f20);
  } else if constexpr (n == 22) {
    auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21] = record;
    visit(f0); visit(f1); visit(f2); visit(f3); visit(f4); visit(f5); visit(f6); visit(f7); visit(f8); visit(f9); visit(f10); visit(f11); visit(f12); visit(f13); visit(f14); visit(f15); visit(f16); visit(f17); visit(f18); visit(f19); visit(f20); visit(f21);
  } else if constexpr (n == 23) {
    auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22] = record;
    visit(f0); visit(f1); visit(f2); visit(f3); visit(f4); visit(f5); visit(f6); visit(f7); visit(f8); visit(f9); visit(f10); visit(f11); visit(f12); visit(f13); visit(f14); visit(f15); visit(f16); visit(f17); visit(f18); visit(f19); visit(f20); visit(f21); visit(f22);
  } else if constexpr (n == 24) {
    // Names f0 to f23 make 24, the limit asserted at the top. A further case needs one more name,
    // one more visit and a higher limit, all together.
    auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23] = record;
    visit(f0); visit(f1); visit(f2); visit(f3); visit(f4); visit(f5); visit(f6); visit(f7); visit(f8); visit(f9); visit(f10); visit(f11); visit(f12); visit(f13); visit(f14); visit(f15); visit(f16); visit(f17); visit(f18); visit(f19); visit(f20); visit(f21); visit(f22); visit(f23);
  }
}

}  // namespace Tolvek
