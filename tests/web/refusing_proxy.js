// The HTTP proxy that Firefox and WebKit are given (firefox.js, webkit.js),
// on this machine's loopback: it records every request that reaches it and
// refuses it, but those of the URLs allowed (the page's own document when
// it is served over HTTP), which it passes on. So a request that gets past
// the driver's own refusal, or one of the browser's own, is still seen and
// still goes nowhere.

'use strict';

const http = require('node:http');

async function startRefusingProxy() {
  const seen = [];
  const allowed = new Set();
  const server = http.createServer((request, response) => {
    if (!allowed.has(request.url)) {
      seen.push(request.url);
      response.writeHead(403, {'Content-Type': 'text/plain'});
      response.end('refused by the test\'s proxy');
      return;
    }
    const onward =
        http.request(request.url, {method: request.method, headers: request.headers}, (answer) => {
          response.writeHead(answer.statusCode, answer.headers);
          answer.pipe(response);
        });
    onward.on('error', () => response.destroy());
    request.pipe(onward);
  });
  // https and WebSocket tunnels: refused.
  server.on('connect', (request, socket) => {
    seen.push(`CONNECT ${request.url}`);
    socket.end('HTTP/1.1 403 Forbidden\r\n\r\n');
  });
  server.on('upgrade', (request, socket) => {
    seen.push(`upgrade ${request.url}`);
    socket.destroy();
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    port: server.address().port,
    // Every request refused so far, and forgets them.
    take: () => seen.splice(0),
    allow: (url) => allowed.add(url),
    close: () => new Promise((resolve) => {
      server.closeAllConnections?.();
      server.close(resolve);
    }),
  };
}

module.exports = {startRefusingProxy};
