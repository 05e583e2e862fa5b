#pragma once

// What an action that should fail threw, for checks of what the error says.

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace qel::test_support {

// The readable name of a type, as the compiler spells it.
inline std::string type_name(const std::type_info& type) {
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                      &std::free);
    return status == 0 && name ? name.get() : type.name();
}

// Runs `action`, which should throw an Error, and returns `read(error)`. When
// it throws nothing or something else, a test failure says so (with the
// type and message of what it threw instead) and a default value comes back.
template <typename Error, typename Action, typename Read>
auto thrown(Action&& action, Read&& read) -> std::decay_t<decltype(read(std::declval<const Error&>()))> {
    const std::string expected = type_name(typeid(Error));
    try {
        std::forward<Action>(action)();
    } catch (const Error& error) {
        return read(error);
    } catch (const std::exception& other) {
        ADD_FAILURE() << "expected a " << expected << ", got a " << type_name(typeid(other)) << ": " << other.what();
        return {};
    } catch (...) {
        ADD_FAILURE() << "expected a " << expected << ", got something that is not a std::exception";
        return {};
    }
    ADD_FAILURE() << "expected a " << expected << ", nothing was thrown";
    return {};
}

// The message of the Error that `action` throws ("" and a test failure when
// it throws nothing or something else).
template <typename Error, typename Action>
std::string message_of(Action&& action) {
    return thrown<Error>(std::forward<Action>(action), [](const Error& error) { return std::string(error.what()); });
}

}  // namespace qel::test_support
