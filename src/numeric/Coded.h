#pragma once
// What an engine step answers where its failure has a code and no sentence: its value, or the
// code of why there is none. The calculation layer turns a code into a Refusal where a user
// reads it. Neither can be dropped unread.

#include <utility>
#include <variant>

namespace quorvel {

template <class T, class Code>
class [[nodiscard]] Coded
{
public:
    Coded(T value) : mState(std::in_place_index<0>, std::move(value)) {}
    Coded(Code failure) : mState(std::in_place_index<1>, failure) {}

    [[nodiscard]] bool ok() const { return mState.index() == 0; }
    explicit operator bool() const { return ok(); }

    // The value; asking a failure for it throws std::bad_variant_access.
    [[nodiscard]] const T& value() const& { return std::get<0>(mState); }
    [[nodiscard]] T&& value() && { return std::get<0>(std::move(mState)); }
    const T* operator->() const { return &value(); }

    // The failure's code; asking a value for it throws std::bad_variant_access.
    [[nodiscard]] Code failure() const { return std::get<1>(mState); }

private:
    std::variant<T, Code> mState;
};

}  // namespace quorvel
