// Stands in front of the system's header for the libraries that must not use it.
#error                                                                                                                 \
    "<GLES3/gl32.h>: GL is for source/render/gles3/ and the port's GL context only (see the README's map of the tree)"
