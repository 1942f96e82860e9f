// PLACEHOLDER: the library's modules are being written.
