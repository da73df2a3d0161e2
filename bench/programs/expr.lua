local i = 0.0
local x = 0.0
while i < 2000000 do
    x = (x + i * 2 - 3) / 2 + (i ^ 2) / (i + 1)
    i = i + 1
end
print(string.format("%.15g", x))
