// The page's address on a loopback port with the game's arguments, as the page reads them: one
// `arg` parameter each, in order.
export function pageUrl(port, gameArguments) {
  const query = new URLSearchParams(gameArguments.map((argument) => ['arg', argument])).toString();
  return `http://127.0.0.1:${port}/${query ? `?${query}` : ''}`;
}
