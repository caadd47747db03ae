// Boost.Asio, its TLS layer and Beast compiled once for the whole program: every file that uses
// them is built with BOOST_ASIO_SEPARATE_COMPILATION and BOOST_BEAST_SEPARATE_COMPILATION (see
// cmake/Pelorim.cmake), so it compiles only the templates it instantiates.
#include <boost/asio/impl/src.hpp>
#include <boost/asio/ssl/impl/src.hpp>
#include <boost/beast/src.hpp>
