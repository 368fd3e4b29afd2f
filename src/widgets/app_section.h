#pragma once
// The sections of the application a page belongs to; the page frame
// highlights its section in the bottom navigation.
namespace velmora {

// The order is the index.
enum class AppSection { home, setup, newMatch, history, settings, rules, about };

} // namespace velmora
