#pragma once
// What a calculation, a split, an import or a file read answers: its value, or a refusal that
// says in one sentence why there is none. Neither can be dropped unread.

#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <variant>

namespace quorvel {

// Why there is no value, in the terms a caller chooses its next step by.
enum class RefusalCode : std::int8_t {
    badInput,      // the input lies outside what the calculation takes
    belowRange,    // a value lies below the range where the calculation has an answer
    aboveRange,    // a value lies above that range
    nothingToSplit,  // the fluid has no heavy fraction for a split to work on
    noSuchState,   // what was asked for does not exist (no saturation point there)
    noBranch,      // the envelope has no branch of the kind asked for
    threePhases,   // a third phase appears where two were asked for
    notConverged,  // the solver found no answer where one may exist
    unreadable,    // a file, archive or table that cannot be read
    unwritable,    // a file that cannot be written
};

struct Refusal
{
    RefusalCode code;
    QString sentence;  // one sentence, as the log or an alert shows it
};

template <class T>
class [[nodiscard]] Outcome
{
public:
    Outcome(T value) : mState(std::in_place_index<0>, std::move(value)) {}
    Outcome(Refusal refusal) : mState(std::in_place_index<1>, std::move(refusal)) {}

    [[nodiscard]] bool ok() const { return mState.index() == 0; }
    explicit operator bool() const { return ok(); }

    // The value; asking a refusal for it throws std::bad_variant_access.
    [[nodiscard]] const T& value() const& { return std::get<0>(mState); }
    [[nodiscard]] T& value() & { return std::get<0>(mState); }
    [[nodiscard]] T&& value() && { return std::get<0>(std::move(mState)); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }
    [[nodiscard]] T valueOr(T fallback) const { return ok() ? value() : std::move(fallback); }

    // The refusal; asking a value for it throws std::bad_variant_access.
    [[nodiscard]] const Refusal& refusal() const { return std::get<1>(mState); }

private:
    std::variant<T, Refusal> mState;
};

// An action that answers nothing but may be refused.
template <>
class [[nodiscard]] Outcome<void>
{
public:
    Outcome() = default;
    Outcome(Refusal refusal) : mRefusal(std::move(refusal)) {}

    [[nodiscard]] bool ok() const { return !mRefusal; }
    explicit operator bool() const { return ok(); }
    [[nodiscard]] const Refusal& refusal() const { return mRefusal.value(); }

private:
    std::optional<Refusal> mRefusal;
};

using Done = Outcome<void>;

}  // namespace quorvel
