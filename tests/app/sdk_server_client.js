// The OpenRGB SDK client from npm against Q-31's SDK server: lists the
// controllers, puts the keyboard and the mouse in Direct with one colour each,
// prints what it saw as one JSON line, and disconnects when its input closes.
// Usage: node sdk_server_client.js MODULE_FOLDER PORT
const { Client } = require(require("path").join(process.argv[2], "openrgb-sdk"));

const port = Number(process.argv[3]);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const fail = (why) => {
  console.error(why);
  process.exit(1);
};

async function main() {
  const client = new Client("q31-sdk-test", port, "127.0.0.1");
  await client.connect(5000);
  // The window shows the devices one by one as it finds them.
  let count = 0;
  for (let tries = 0; tries < 100 && count < 4; ++tries) {
    count = await client.getControllerCount();
    if (count < 4) await sleep(200);
  }
  if (count !== 4) fail(`${count} controllers instead of the four simulated devices`);
  const devices = await client.getAllControllerData();
  const byType = (type) => devices.find((device) => device.type === type);
  const keyboard = byType(5);
  const mouse = byType(6);
  if (!keyboard || !mouse) fail("no keyboard or no mouse among the controllers");
  for (const [device, colour] of [[keyboard, { red: 0x40, green: 0x80, blue: 0xc0 }],
                                  [mouse, { red: 0x11, green: 0x22, blue: 0x33 }]]) {
    client.setCustomMode(device.deviceId);
    client.updateLeds(device.deviceId, Array(device.leds.length).fill(colour));
  }
  // Read back: the controllers now say Direct.
  const direct = [await client.getControllerData(keyboard.deviceId), await client.getControllerData(mouse.deviceId)]
    .map((device) => device.modes[device.activeMode].name);
  console.log(JSON.stringify({
    protocol: client.protocolVersion,
    devices: devices.map((device) => ({
      type: device.type,
      name: device.name,
      leds: device.leds.length,
      zones: device.zones.map((zone) => [zone.name, zone.ledsCount]),
      firstLed: device.leds[0].name,
      modes: device.modes.map((mode) => mode.name),
    })),
    direct,
  }));
  process.stdin.resume();
  process.stdin.on("end", () => {
    client.disconnect();
    process.exit(0);
  });
}

main().catch((error) => fail(`the client failed: ${error}`));
