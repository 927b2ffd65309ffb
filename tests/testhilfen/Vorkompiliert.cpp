// The one file of the target that makes the Windows tests' precompiled header
// (cmake/DadomatTests.cmake); it has no code of its own.
