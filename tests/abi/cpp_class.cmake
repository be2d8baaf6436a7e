# The C++ surface for hosts built by the library's own toolchain: every name the library exports
# (the C names included), with the types of the public C++ headers, ExperimentationSDK's layout of
# seven members and AppInterface's virtual table among them. Its baseline belongs to one SOVERSION:
# a change that breaks it needs a new SOVERSION, and then a new baseline.
set(ABI_HEADERS include/experimentation/ExperimentationSDK.h include/experimentation/AppInterface.h
                include/experimentation/Exceptions.h include/experimentation/experimentation.h)
set(ABI_SYMBOLS)
set(ABI_SUPPRESSIONS tests/abi/cpp_class.suppressions)
