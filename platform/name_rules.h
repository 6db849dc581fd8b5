#pragma once
// How the program matches file names whatever their letter case, in one place for the core, both
// platform layers and the help viewer: these rules decide which file holds the user's data, so
// every copy of them must agree. Only A to Z and a to z are folded; every other byte (UTF-8,
// Windows-1252) must match exactly, so that no locale changes which file is chosen.

#include <algorithm>
#include <string>
#include <string_view>

namespace velstrom {

constexpr char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerAscii(x) == lowerAscii(y);
           });
}

// Picks, among the names of a folder offered one by one, the one that stands for `wanted`: the
// exact name where it is there, else the smallest (byte by byte) that equals it ignoring case,
// so that of several names that differ only in case the same one is chosen every time and on
// every platform.
class NameChoice {
  public:
    explicit NameChoice(std::string_view wanted) : wanted_(wanted) {}

    // Offers one name; true once the exact name was offered (nothing later can win).
    bool offer(std::string_view candidate) {
        if (exact_) {
            return true;
        }
        if (candidate == wanted_) {
            exact_ = true;
            chosen_ = wanted_;
            return true;
        }
        if (equalIgnoringCase(candidate, wanted_) && (chosen_.empty() || candidate < chosen_)) {
            chosen_ = candidate;
        }
        return false;
    }

    bool found() const { return !chosen_.empty(); }
    // The name chosen; empty when no offered name matched.
    const std::string& chosen() const { return chosen_; }
    // The name chosen, else the wanted name itself.
    std::string chosenOrWanted() const { return found() ? chosen_ : wanted_; }

  private:
    std::string wanted_;
    std::string chosen_;
    bool exact_ = false;
};

} // namespace velstrom
