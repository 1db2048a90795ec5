#pragma once

// A limit that a fuzzing build (AUTORUN_FUZZ_LIMITS defined) sets far lower than the product
// does, so that one input stays cheap there; every other build has the product's value.
template <class T>
constexpr T LimitForBuild([[maybe_unused]] T product, [[maybe_unused]] T fuzzing) {
#ifdef AUTORUN_FUZZ_LIMITS
  return fuzzing;
#else
  return product;
#endif
}
