/*
 * Builds the FTP endpoint of the identity's account from the server configuration; the caller
 * picks passive mode, since not every operation follows the configured one.
 */
#include "core/customer/Transfers.h"

#include "core/app/AppContext.h"

namespace quorvi::customer {

net::FtpEndpoint IdentityEndpoint(const app::AppContext& c, bool passive) {
  net::FtpEndpoint endpoint;
  endpoint.Host = c.ServerConfig.Host;
  endpoint.Port = c.ServerConfig.Port;
  endpoint.User = c.ServerConfig.User;
  endpoint.Password = c.ServerConfig.Password;
  endpoint.Passive = passive;
  return endpoint;
}

} // namespace quorvi::customer
