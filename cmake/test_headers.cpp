// The one source of a test layer's precompiled-headers target (corvel_add_test_headers in CorvelTests.cmake): a
// target precompiles headers only for sources of its own. It has no code.
